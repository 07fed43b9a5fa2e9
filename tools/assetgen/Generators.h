#pragma once
// Each generator writes its part of the shipped files below the output folder.

#include "tools/assetgen/Output.h"

namespace assetgen {

void writeStyles(Output& out);   // style/styleN.data
void writeFrames(Output& out);   // frame/frame1.data, frame/frame2.data
void writeShow(Output& out);     // show.data
void writeCovers(Output& out);   // cover/coverbN.bmp, cover/coversN.bmp
void writePages(Output& out);    // page/pageN.bmp
void writeSounds(Output& out);   // sound/*.wav
void writeMusic(Output& out);    // sound/back.mid
void writeCursors(Output& out);  // cursors/cursorN.png
void writeIcons(Output& out);    // icons/vellora*.png
void writeSplashes(Output& out); // splash_en.bmp, splash_ch.bmp

// Contact sheets for looking at the artwork (not shipped).
void writePreviews(const QString& folder);

} // namespace assetgen
