/*
 * Moves album data between the dialog's AlbumFields and CAlbum. CheckAlbumName guards OK, FieldsOf
 * and ApplyFields copy every field each way, and CreateAlbum and UpdateAlbum write a field set
 * into the document. AlbumDateText orders a date for the two languages it knows.
 */
#include "browse/AlbumFields.h"

#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <memory>

namespace {

// Cuts the name to its byte limit so that comparisons see the name as it would be stored.
QString StoredName(QString name) {
    CutText(name, CAlbum::kNameBytes);
    return name;
}

} // namespace

int CheckAlbumName(const CVelloraDoc& doc, const QString& name, int ownIndex) {
    if (name.isEmpty())
        return Ids::kAlbumNameEmpty;
    const QString stored = StoredName(name);
    // An updated album keeping its own name in any letter case passes before the scan. For
    // example, renaming "Trip" to "TRIP" returns 0.
    const CAlbum* own = doc.GetAlbum(ownIndex);
    if (own && own->GetName().compare(stored, Qt::CaseInsensitive) == 0)
        return 0;
    // Every album is scanned, so any match in any letter case refuses the name.
    for (int i = 0; i < doc.GetAlbumCount(); ++i) {
        const CAlbum* album = doc.GetAlbum(i);
        if (album && album->GetName().compare(stored, Qt::CaseInsensitive) == 0)
            return Ids::kAlbumNameTaken;
    }
    return 0;
}

AlbumFields FieldsOf(const CAlbum& album) {
    AlbumFields f;
    f.name = album.GetName();
    f.creator = album.GetCreator();
    f.description = album.GetDescription();
    f.year = album.GetYear();
    f.month = album.GetMonth();
    f.day = album.GetDay();
    f.cover = album.GetCover();
    f.background = album.GetPageBackground();
    f.layout = album.GetLayout();
    f.nameFont = album.GetNameFont();
    f.creatorFont = album.GetCreatorFont();
    f.descriptionFont = album.GetDescriptionFont();
    f.nameColor = album.GetNameColor();
    f.creatorColor = album.GetCreatorColor();
    f.descriptionColor = album.GetDescriptionColor();
    return f;
}

void ApplyFields(CAlbum& album, const AlbumFields& f) {
    album.SetName(f.name);
    album.SetCreator(f.creator);
    album.SetDescription(f.description);
    album.SetYear(f.year);
    album.SetMonth(f.month);
    album.SetDay(f.day);
    album.SetCover(f.cover);
    album.SetPageBackground(f.background);
    album.SetLayout(f.layout);
    album.SetNameFont(f.nameFont);
    album.SetCreatorFont(f.creatorFont);
    album.SetDescriptionFont(f.descriptionFont);
    album.SetNameColor(f.nameColor);
    album.SetCreatorColor(f.creatorColor);
    album.SetDescriptionColor(f.descriptionColor);
}

int CreateAlbum(CVelloraDoc& doc, const AlbumFields& fields) {
    auto album = std::make_unique<CAlbum>();
    ApplyFields(*album, fields);
    // Cover pages are added after the fields are applied and before the album joins the document.
    album->AddCoverPages();
    const int index = doc.AddAlbum(std::move(album));
    doc.SetCurrentAlbum(index);
    doc.SetModified(true);
    return index;
}

void UpdateAlbum(CVelloraDoc& doc, int index, const AlbumFields& fields) {
    CAlbum* album = doc.GetAlbum(index);
    if (!album)
        return;
    // The date in the fields is replaced by the album's own, so an update never changes the
    // creation date.
    AlbumFields kept = fields;
    kept.year = album->GetYear();
    kept.month = album->GetMonth();
    kept.day = album->GetDay();
    ApplyFields(*album, kept);
    // Undo is cleared before Rearrange moves the photos, and the library is marked modified last.
    doc.ClearUndo();
    album->Rearrange();
    doc.SetModified(true);
}

QString AlbumDateText(int language, int year, int month, int day) {
    const auto n = [](int v) { return QString::number(v); };
    if (language == Res::kChinese)
        return Res::LoadFormattedString(Ids::kDateFormat, {n(year), n(month), n(day)});
    if (language == Res::kEnglish)
        return Res::LoadFormattedString(Ids::kDateFormat, {n(month), n(day), n(year)});
    return QString();
}
