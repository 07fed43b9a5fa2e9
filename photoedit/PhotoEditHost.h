#pragma once
// What the photo-editing screen needs from the running program besides the skin
// (controls/SkinHost.h): the library, the frame pictures, the interface language and the
// repaint of the current view. The application installs its host once at start-up; tests
// install their own.
class CVelloraDoc;
class FrameSet;

class IPhotoEditHost {
public:
    virtual ~IPhotoEditHost() = default;

    virtual CVelloraDoc* Document() = 0;
    // The frames laid over photos; null when there are none.
    virtual const FrameSet* Frames() = 0;
    // 0 Chinese, 1 English.
    virtual int GetLanguage() = 0;
    // The view of the current screen repaints at once.
    virtual void RedrawCurrentView() = 0;
};

// The installed host, or null. Setting returns the host installed before; the caller keeps
// ownership and removes it before destroying it.
IPhotoEditHost* GetPhotoEditHost();
IPhotoEditHost* SetPhotoEditHost(IPhotoEditHost* host);
