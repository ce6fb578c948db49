// A program that runs out of memory in newblock: the heap limit leaves room
// for one small block only. Its exit routine reports the video mode at exit.
#include <cstdio>
#include <cstdlib>

#include "qvg/platform/dos/heap.h"
#include "platform/pc/video/video.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::platform;

int main() {
    std::atexit([] { std::printf("exit routine in mode %d\n", videomode()); });
    graphicsmode();
    heapsetlimit(heapinuse() + 5000);
    newblock(0, 0, 9, 9);     // 104 bytes
    newblock(0, 0, 99, 99);   // 10004 bytes: more than the 4896 left
    std::printf("not reached\n");
    return 0;
}
