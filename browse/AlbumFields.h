#pragma once
// What the album dialog edits, the checks of its OK button, and how the result enters the
// library. Free of windows so that it tests on its own.
#include "platform/Types.h"

#include <QString>

class CAlbum;
class CVelloraDoc;

struct AlbumFields {
    QString name;
    QString creator;
    QString description;
    int year = 0;
    int month = 1;
    int day = 1;
    int cover = -1;      // -1: none chosen
    int background = -1; // -1: none chosen
    int layout = 0;
    QString nameFont;
    QString creatorFont;
    QString descriptionFont;
    COLORREF nameColor = 0;
    COLORREF creatorColor = 0;
    COLORREF descriptionColor = 0;
};

// The message that refuses a name, or 0 when it may be used: empty (2361), or the name of an
// album in the library in any letter case (2362). ownIndex is the album being updated, whose
// own name is no obstacle; -1 for a new album.
int CheckAlbumName(const CVelloraDoc& doc, const QString& name, int ownIndex);

AlbumFields FieldsOf(const CAlbum& album);
// Writes every field into the album (texts cut to their byte limits, out-of-range month, day and
// layout replaced as the model does).
void ApplyFields(CAlbum& album, const AlbumFields& fields);

// Appends a new album with its four cover pages, makes it current and marks the library
// modified; returns its index.
int CreateAlbum(CVelloraDoc& doc, const AlbumFields& fields);
// Writes the fields into the album at index (its date kept), clears the undo store, lays its
// photos out again for its layout (gaps closed, open at the front cover) and marks the library
// modified. Nothing happens for an invalid index.
void UpdateAlbum(CVelloraDoc& doc, int index, const AlbumFields& fields);

// The creation date as the covers and the dialog show it: string 2753 with year, month, day in
// Chinese and month, day, year in English; empty for any other language.
QString AlbumDateText(int language, int year, int month, int day);
