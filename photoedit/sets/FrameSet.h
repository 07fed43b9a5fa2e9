#pragma once
// Decorative photo frames from the archives frame/frame1.data, frame2.data, ... beside the
// program. Each archive gives 15 frames: an AND overlay (white where the photo shows through),
// an OR overlay (black there) and a thumbnail each, and may give the "no frame" thumbnail.
#include "platform/Gdi.h"
#include "platform/Geometry.h"

#include <QString>

#include <memory>
#include <vector>

class CDC;

class FrameSet {
public:
    static constexpr int kFramesPerArchive = 15;

    FrameSet() = default;
    FrameSet(const FrameSet&) = delete;
    FrameSet& operator=(const FrameSet&) = delete;

    // Releases the frames, then unpacks and loads the archives numbered without a gap from 1
    // in programFolder/frame, deleting every unpacked picture again. An archive that cannot be
    // unpacked gives no frames; the next archive's frames take its place in the numbering.
    void Load(const QString& programFolder);
    void Release();

    int GetCount() const { return m_count; }
    // Frame index's pictures; null for an index outside 0 .. count - 1, which means no frame.
    // A picture missing from its archive is an empty bitmap.
    CBitmap* GetAndOverlay(int index) const;
    CBitmap* GetOrOverlay(int index) const;
    CBitmap* GetThumbnail(int index) const;
    // Item 0 of the frame list; empty when no archive had one.
    CBitmap* GetNoFrameThumbnail() { return &m_noFrameThumbnail; }

    // Lays frame index over the rectangle of dc: the OR overlay with SRCPAINT, then the AND
    // overlay with SRCAND, both stretched from the OR overlay's size. Draws nothing and
    // returns FALSE for no frame.
    BOOL DrawFrame(CDC* dc, const RECT& rect, int index) const;

private:
    static CBitmap* At(const std::vector<std::unique_ptr<CBitmap>>& list, int index, int count);

    int m_count = 0;
    std::vector<std::unique_ptr<CBitmap>> m_andOverlays;
    std::vector<std::unique_ptr<CBitmap>> m_orOverlays;
    std::vector<std::unique_ptr<CBitmap>> m_thumbnails;
    CBitmap m_noFrameThumbnail;
};
