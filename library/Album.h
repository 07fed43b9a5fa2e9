#pragma once
// One album: its texts, date, pictures, layout and pages.
#include "library/AlbumPage.h"
#include "platform/Types.h"

#include <QString>
#include <memory>
#include <vector>

class CVelloraDoc;
class LibraryWatch;

class CAlbum {
public:
    static constexpr int kNameBytes = 20;
    static constexpr int kCreatorBytes = 20;
    static constexpr int kDescriptionBytes = 100;

    CAlbum();
    virtual ~CAlbum();
    CAlbum(const CAlbum&) = delete;
    CAlbum& operator=(const CAlbum&) = delete;

    // Texts longer than their byte limit are cut at a whole character.
    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name);
    const QString& GetCreator() const { return m_strCreator; }
    void SetCreator(const QString& creator);
    const QString& GetDescription() const { return m_strDescription; }
    void SetDescription(const QString& description);
    const QString& GetNameFont() const { return m_strNameFont; }
    void SetNameFont(const QString& face) { m_strNameFont = face; }
    const QString& GetCreatorFont() const { return m_strCreatorFont; }
    void SetCreatorFont(const QString& face) { m_strCreatorFont = face; }
    const QString& GetDescriptionFont() const { return m_strDescriptionFont; }
    void SetDescriptionFont(const QString& face) { m_strDescriptionFont = face; }
    COLORREF GetNameColor() const { return m_crName; }
    void SetNameColor(COLORREF color) { m_crName = color; }
    COLORREF GetCreatorColor() const { return m_crCreator; }
    void SetCreatorColor(COLORREF color) { m_crCreator = color; }
    COLORREF GetDescriptionColor() const { return m_crDescription; }
    void SetDescriptionColor(COLORREF color) { m_crDescription = color; }

    int GetYear() const { return m_nYear; }
    void SetYear(int year) { m_nYear = year; }
    int GetMonth() const { return m_nMonth; }
    void SetMonth(int month) { m_nMonth = month >= 1 && month <= 12 ? month : 1; }
    int GetDay() const { return m_nDay; }
    void SetDay(int day) { m_nDay = day >= 1 && day <= 31 ? day : 1; }
    int GetCover() const { return m_nCover; } // index into the cover set, -1 none
    void SetCover(int cover) { m_nCover = cover; }
    int GetPageBackground() const { return m_nPageBackground; } // -1 none
    void SetPageBackground(int background) { m_nPageBackground = background; }
    PhotoLayout GetLayout() const { return m_nLayout; }
    void SetLayout(int layout) { m_nLayout = PhotoLayoutFromInt(layout); }
    int PhotosPerPage() const { return ::PhotosPerPage(m_nLayout); }

    int GetPageCount() const { return int(m_pages.size()); }
    CAlbumPage* GetPage(int index) const; // null outside the range
    int GetCurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(int page); // clamped to the pages; -1 when there are none
    int CountPhotoSlots() const;
    // Photo pages from the first page up to and including the given one.
    int PhotoPageNumber(int page) const;

    // Appends the four cover pages and makes the front cover current.
    void AddCoverPages();
    // 0 <= index <= page count; otherwise the page is dropped and false returned.
    bool InsertPage(int index, std::unique_ptr<CAlbumPage> page);
    // Takes a page out of the album; null outside the range.
    std::unique_ptr<CAlbumPage> RemovePage(int index);

    // Inserts two empty photo pages at the current leaf.
    void AddLeaf();
    // Moves the current photo leaf into the document's page undo list.
    bool DeleteLeaf(CVelloraDoc& doc);
    // Rebuilds the pages for the current layout, photos in order, gaps closed.
    void Rearrange();
    // Writes the selected photo of the current page to the target in the type its extension
    // names; false when there is nothing to write or the type is not supported.
    bool SavePhotoAs(const QString& targetPath) const;
    // Swaps the items of two slots (a drag between slots); false when either is not a slot.
    bool ExchangeSlots(int pageA, int slotA, int pageB, int slotB);

    // The document this album belongs to (null when none).
    void Attach(LibraryWatch* watch);

private:
    void beforeChange();

    QString m_strName, m_strCreator, m_strDescription;
    QString m_strNameFont, m_strCreatorFont, m_strDescriptionFont;
    COLORREF m_crName = 0, m_crCreator = 0, m_crDescription = 0;
    int m_nYear = 0;
    int m_nMonth = 1;
    int m_nDay = 1;
    int m_nCover = -1;
    int m_nPageBackground = -1;
    PhotoLayout m_nLayout = Layout1x1;
    int m_nCurrentPage = -1;
    std::vector<std::unique_ptr<CAlbumPage>> m_pages;
    LibraryWatch* m_pWatch = nullptr;
};
