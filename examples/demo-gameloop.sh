#!/usr/bin/env bash
# The game loop and the art pipeline: one palette over two pictures (its
# first 16 entries the default text colours), both brought in to it, a sound,
# a library packed with HOARD, and the game-loop example run for two seconds
# of frames without a window, its last frame saved.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_SAMPLES:?}" "${QVG_OUT:?}"
work="$QVG_OUT/gameloop"
mkdir -p "$work"
cd "$work"
qvg="$QVG_BIN/qvg"

echo "== qvg palette: one palette for two pictures (the sprite sheet and the scene), each brought in to it"
cp "$QVG_OUT/scene/scene.png" scene.png   # made by the library scene's step
"$qvg" palette ART.PAL "$QVG_SAMPLES/sprites.png" scene.png --reserve 16
"$qvg" sprites "$QVG_SAMPLES/sprites.png" SHIPS.SPR --cell 16x16 --trim --palette ART.PAL
"$qvg" block scene.png BG --palette ART.PAL
cmp -s BG.PAL ART.PAL && echo "SHIPS.SPR and BG.BLK share ART.PAL"
hit=/usr/share/sounds/sound-icons/cembalo-1.wav   # Debian's sound-icons
if [[ -f $hit ]]; then cp "$hit" HIT.WAV; else : >HIT.WAV; fi

echo "== the game loop: held keys, clicks, a frame counter (here 140 frames, no window, no sound)"
console=/usr/share/consolefonts/Uni3-Terminus16.psf.gz
if [[ -f $console ]]; then
  "$qvg" font "$console" FONT.VGF
else
  "$QVG_BIN/makesprites" letters.spr && "$QVG_BIN/glyphmill" letters.spr FONT.VGF >/dev/null
fi
rm -f GAME.LIB
cp "$QVG_SAMPLES/tune.mod" TUNE.MOD   # the music, made by maketune.py beside it
[[ -s HIT.WAV ]] && sound=+HIT.WAV || sound=
"$QVG_BIN/HOARD" GAME.LIB +SHIPS.SPR +FONT.VGF +BG.BLK +ART.PAL $sound +TUNE.MOD >/dev/null
"$qvg" show GAME.LIB:BG.BLK -o bg.png   # says where its colours come from: GAME.LIB:ART.PAL
QVG_DISPLAY=none QVG_AUDIO=none "$QVG_BIN/gameloop" GAME.LIB SHIPS.SPR FONT.VGF --frames 140 --save gameloop.png
echo "-- a missing member, reported by the program itself (the returning loads)"
status=0
QVG_DISPLAY=none QVG_AUDIO=none "$QVG_BIN/gameloop" GAME.LIB NOSUCH.SPR FONT.VGF --frames 1 || status=$?
echo "exit status $status"
