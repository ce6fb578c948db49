// The surface as an indexed PNG in the DAC's colours.
#include <utility>
#include <vector>

#include "formats/indexedpng.h"
#include "platform/pc/video/video.h"
#include "platform/pc/window/window.h"
#include "qvg/toolkit/graphics.h"
#include "toolkit/savefile.h"

using namespace qvg::formats;
using namespace qvg::platform;
using namespace qvg::toolkit;

// Every return leaves an outcome for saveerrorcode: savenotwritten records it when no picture
// could be made, savebytes in the other cases.
bool savescreen(const char* filename) {
    if (!screenbase) return savenotwritten("no screen before graphicsmode");
    std::uint8_t dac[DAC_REGISTERS * 3];
    getdacrange(0, DAC_REGISTERS - 1, dac);
    std::vector<std::uint8_t> bytes;
    if (!encodeindexedpng(screenbase, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, dac, bytes))
        return savenotwritten("the picture cannot be encoded");
    if (!savebytes(filename, std::move(bytes))) return false;
    // Reached only for a confirmed save; an unconfirmed one has returned false above, although the
    // new picture is already in place.
    windowsaved(filename);
    return true;
}
