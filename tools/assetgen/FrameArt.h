#pragma once
// Artwork of the photo frames. Each design is painted into a transparent 4:3 picture; opaque
// pixels (alpha at least one half) are frame, the rest shows the photo.

#include "tools/assetgen/Paint.h"

#include <QImage>
#include <functional>
#include <vector>

namespace assetgen {

constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 360;

struct FrameDesign {
    const char* name;
    std::function<QImage()> paint;
};

// Archive 1: mouldings and classic mounts; archive 2: decorative frames. 15 each.
std::vector<FrameDesign> classicFrames();
std::vector<FrameDesign> decorativeFrames();

// A picture moulding lit from the top left: profile height and colour across the band
// (d from 0 at the outer edge to 1 at the photo) and along it (s in pixels).
struct Moulding {
    double width = 30;
    std::function<double(double d, double s)> height;
    std::function<Rgb(double d, double s, int side)> albedo;
    double relief = 1.0;
    double specular = 0.0;
    double shininess = 20;
    Rgb specularColor{255, 255, 255};
    double seam = 0.25; // darkening of the mitre joints
};
QImage paintMoulding(const Moulding& m);

// Horizontal wood grain at (s, t) in pixels, between two tones.
Rgb woodGrain(double s, double t, std::uint32_t seed, const Rgb& dark, const Rgb& light,
              double ringScale = 1.0);

} // namespace assetgen
