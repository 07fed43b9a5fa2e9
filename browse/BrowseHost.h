#pragma once
// What the album screens need from the running program besides the skin (controls/SkinHost.h):
// the library, the picture sets, the page-turn sound, the interface language and the main
// frame's refreshes. The
// application installs its host once at start-up; tests install their own.
class CBitmap;
class CVelloraDoc;
class FrameSet;
struct CoverSet;
struct PageBackgroundSet;

class IBrowseHost {
public:
    virtual ~IBrowseHost() = default;

    virtual CVelloraDoc* Document() = 0;
    virtual const CoverSet* Covers() = 0;
    virtual const PageBackgroundSet* PageBackgrounds() = 0;
    // The picture of photo layout index (0 .. 5); null when there is none.
    virtual CBitmap* LayoutPictogram(int index) = 0;
    // 0 Chinese, 1 English.
    virtual int GetLanguage() = 0;

    // The album bar re-reads the album list (WM_ALBUMBAR_REFRESH).
    virtual void RefreshAlbumBar() = 0;
    // The view of the current screen repaints at once.
    virtual void RedrawCurrentView() = 0;
    // Whether a command can run now (the frame's enable rules).
    virtual bool IsCommandEnabled(unsigned command) = 0;

    // The book screen's needs, with quiet defaults for hosts without a book.
    // The decorative photo frames; null when there are none.
    virtual const FrameSet* Frames() { return nullptr; }
    // The page-turn sound (it honours its own switch).
    virtual void PlayFlipSound() {}
    // Every bar's buttons follow the enable rules again (a click changed a selection).
    virtual void UpdateCommandStates() {}
};

// The installed host, or null. Setting returns the host installed before; the caller keeps
// ownership and removes it before destroying it.
IBrowseHost* GetBrowseHost();
IBrowseHost* SetBrowseHost(IBrowseHost* host);
