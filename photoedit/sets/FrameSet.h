#pragma once
// Decorative photo frames from the archives frame/frame1.data, frame2.data, ... beside the
// program. Each archive gives 15 frames: an AND overlay (white where the photo shows through),
// an OR overlay (black there) and a thumbnail each, and may give the "no frame" thumbnail.
//
// The archives are large and nothing needs them until a framed photo is drawn or the frame
// list is shown, so Load only remembers where they are: the first question asked of the set
// reads them (or waits for LoadInBackground to finish doing so).
#include "platform/Gdi.h"
#include "platform/Geometry.h"

#include <QString>

#include <future>
#include <memory>
#include <vector>

class CDC;
struct DecodedFrames;

class FrameSet {
public:
    static constexpr int kFramesPerArchive = 15;

    FrameSet();
    ~FrameSet();
    FrameSet(const FrameSet&) = delete;
    FrameSet& operator=(const FrameSet&) = delete;

    // Releases the frames and takes the archives numbered without a gap from 1 in
    // programFolder/frame as the set's source. An archive that cannot be read whole gives no
    // frames; the next archive's frames take its place in the numbering. Nothing is unpacked
    // to disk.
    void Load(const QString& programFolder);
    // Starts reading and decoding the archives on a worker thread, so that the first use only
    // waits for what is left. Does nothing when they are read already or being read.
    void LoadInBackground();
    // Empties the set; it stays empty until the next Load.
    void Release();

    int GetCount() const;
    // Frame index's pictures; null for an index outside 0 .. count - 1, which means no frame.
    // A picture missing from its archive is an empty bitmap.
    CBitmap* GetAndOverlay(int index) const;
    CBitmap* GetOrOverlay(int index) const;
    CBitmap* GetThumbnail(int index) const;
    // Item 0 of the frame list; empty when no archive had one.
    CBitmap* GetNoFrameThumbnail();

    // Lays frame index over the rectangle of dc: the OR overlay with SRCPAINT, then the AND
    // overlay with SRCAND, both stretched from the OR overlay's size. Draws nothing and
    // returns FALSE for no frame.
    BOOL DrawFrame(CDC* dc, const RECT& rect, int index) const;

private:
    // Reads the archives now, or takes what the worker read; the set's state is then final.
    void EnsureLoaded() const;
    void Adopt(DecodedFrames& decoded) const;
    static CBitmap* At(const std::vector<std::unique_ptr<CBitmap>>& list, int index, int count);

    // Filled on first use, hence mutable: to a reader the set is as if loaded at Load.
    QString m_programFolder;
    mutable bool m_loaded = true; // an empty set until Load
    mutable std::future<std::unique_ptr<DecodedFrames>> m_pending;
    mutable int m_count = 0;
    mutable std::vector<std::unique_ptr<CBitmap>> m_andOverlays;
    mutable std::vector<std::unique_ptr<CBitmap>> m_orOverlays;
    mutable std::vector<std::unique_ptr<CBitmap>> m_thumbnails;
    mutable CBitmap m_noFrameThumbnail;
};
