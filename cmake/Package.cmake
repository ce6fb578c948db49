# What the installed toolkit offers: its public headers, relative to the
# source tree (installed under include/qvg/).
set(QVG_PUBLIC_HEADERS
  platform/capi.h
  platform/dosfile.h
  platform/heap.h
  platform/keyboard.h
  formats/image.h
  formats/font.h
  formats/library.h
  toolkit/graphics.h
  toolkit/blocks.h
  toolkit/textstate.h
  toolkit/text.h
  toolkit/library.h
  toolkit/qvg.h
)
