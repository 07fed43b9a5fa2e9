#pragma once
// The skin style: bitmaps, two memory contexts and the sizes and colours every window reads
// when it paints or lays itself out. Style N is the archive style/styleN.data beside the
// program; loading reads it into memory (nothing is unpacked to disk) and decodes it there.
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "style/StyleKeys.h"

#include <QString>

#include <array>
#include <memory>

struct StagedStyle;
struct StagedStyleCache;

// The sizes and colours (m_n..., m_cr...) come from StyleSettings.
class CStyle : public StyleSettings {
public:
    CStyle();
    // Looks for the style archives below programFolder instead of the program's own folder.
    explicit CStyle(const QString& programFolder);
    CStyle(const CStyle&) = delete;
    CStyle& operator=(const CStyle&) = delete;
    virtual ~CStyle();

    // Loads style number index, clamped to 1 .. CountStyles(). When that archive cannot be
    // read (missing, damaged, refused or over the archive limits) the failure message is
    // shown and the next style that can be read is loaded instead, counting on from index
    // and wrapping to 1; m_nStyleIndex then names it. When none can be read the program ends
    // with a non-zero exit status.
    void SetStyleIndex(int index);
    int GetStyleIndex();
    // Loads style m_nStyleIndex as SetStyleIndex does. The loaded style is released only once
    // its successor has been read, so a failed load never leaves the windows without one.
    void InitBitmap();

    // The number of style archives numbered without a gap from 1.
    int CountStyles() const;
    // True when style number index (1 .. CountStyles()) would load without the failure
    // message: its archive exists and reads completely within the archive limits. Changes
    // nothing on screen and shows nothing; the style read here is kept, so loading it next
    // costs no second read.
    bool CanLoadStyle(int index) const;

    int m_nStyleIndex = 1;
    // Faces by state: up, hover, down, disabled.
    CBitmap m_bmpSmall[4];
    CBitmap m_bmpMiddle[4];
    CBitmap m_bmpBig[4];
    CBitmap m_bmpExit[4];
    CBitmap m_bmpReturn[4];
    CBitmap m_bmpFull[4];
    CBitmap m_bmpMin[4];
    CBitmap m_bmpHelp[4];
    CBitmap m_bmpGround;
    CDC m_dcGround; // holds m_bmpGround selected
    CBitmap m_bmpTitleBar;
    CBitmap m_bmpToolBar;
    CBitmap m_bmpBottomBar;
    CBitmap m_bmpPhotoEditBar;
    CDC m_dcPhotoEditBar; // holds m_bmpPhotoEditBar selected

private:
    // Deletes every bitmap and both memory contexts, the contexts first.
    void DeleteBitmap();
    QString StyleFolder() const;
    QString ArchivePath(int number) const;
    std::array<CBitmap*, 37> BitmapsInLoadOrder();
    // Reads and decodes style number index into staged (or only reads it, for null); a style
    // read before whose archive is unchanged comes from the cache.
    bool Stage(int index, StagedStyle* staged) const;
    // The first style after index, wrapping to 1, that stages; 0 when none does.
    int StageFallback(int index, StagedStyle& staged) const;
    void Apply(StagedStyle& staged);
    void ReadSettings(const QByteArray& iniText);
    static void ShowFailureMessage();

    QString m_programFolder; // empty: the folder of the running program
    // The styles read in this run, decoded, for switching back and forth without reading
    // and decoding again; the loaded style's bitmaps share their pixels.
    std::unique_ptr<StagedStyleCache> m_cache;
};
