#pragma once
// Where the photo view puts the photo, and how view points map to image pixels. Free of
// windows so that it tests on its own.
#include "platform/Geometry.h"

#include <vector>

struct PhotoPlacement {
    bool valid = false; // an image and room for it
    CSize fitted;       // the photo's proportions fitted into the client less 20 on each side
    CRect frame;        // the fitted rectangle grown by one pixel: the frame line runs on it
    CRect image;        // where the photo is drawn 1:1 when it fits; (0, 0, w, h) when not
    bool fits = false;  // narrower than the frame's interior: drawn whole, no panning

    // Where image pixel (0, 0) would be drawn without panning.
    CPoint Origin() const { return fits ? image.TopLeft() : CPoint(frame.left + 1, frame.top + 1); }
    // The rectangle presses and the selection are kept inside.
    CRect HitRect() const { return fits ? image : frame; }
};

// The placement of a w x h image in a view's client rectangle.
PhotoPlacement PlacePhoto(const CRect& client, int w, int h);

// The largest pan offsets: the image size less the fitted size, never below 0.
CSize MaxPan(const PhotoPlacement& placement, int w, int h);
CPoint ClampPan(const CPoint& pan, const PhotoPlacement& placement, int w, int h);

// View point to image pixel and back (pan is the offset shown at the interior's top-left).
CPoint ViewToImage(const CPoint& view, const PhotoPlacement& placement, const CPoint& pan);
CPoint ImageToView(const CPoint& image, const PhotoPlacement& placement, const CPoint& pan);

// A coordinate kept strictly inside lo .. hi: at or beyond an edge it lands one pixel inside.
int ClampInside(int value, int lo, int hi);
CPoint ClampInside(const CPoint& p, const CRect& rect);

// left <= right, top <= bottom.
CRect NormalizedSelection(const CRect& selection);

// A piece of the selection's dashed outline: a line from a to b (b itself not drawn).
struct DashPiece {
    CPoint a, b;
    bool black = true;
    bool operator==(const DashPiece&) const = default;
};
// The outline of a normalised rectangle: from each corner along its edge (top left to right,
// right top to bottom, bottom right to left, left bottom to top) 3 pixels black, 3 white, ...
std::vector<DashPiece> SelectionDashes(const CRect& selection);

// The caption's place as fractions of the image size, and the view position of a box at it.
CPoint CaptionBoxPosition(float captionX, float captionY, int w, int h,
                          const PhotoPlacement& placement, const CPoint& pan);
void CaptionFractions(const CPoint& boxTopLeft, int w, int h, const PhotoPlacement& placement,
                      const CPoint& pan, float* captionX, float* captionY);
