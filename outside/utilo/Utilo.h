#pragma once
// Utility operations: paths, texts in the file encoding, colours, the library-file block
// transform and the shell file type.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Texts are stored in GB18030: identical to code page 936 for every character it has.
QByteArray ToFileText(const QString& text);
// The same bytes written to out when every character is a remembered one and they take at
// most room bytes: their number; otherwise -1 (ToFileText and CutText answer then).
int ToFileTextIn(QStringView text, char* out, int room);
// Reads at most maxBytes bytes, up to the first zero byte.
QString FromFileText(const char* bytes, std::size_t maxBytes);
int FileTextLength(const QString& text); // bytes in the file encoding

// Each of red, green and blue of color (0x00BBGGRR) moved by step and kept within low..high.
void ShadeColor(std::uint32_t color, int& red, int& green, int& blue, int step, int low = 5,
                int high = 255);
// Keeps the longest whole-character prefix of at most byteCount bytes.
void CutText(QString& text, int byteCount);

// In place; the change of each byte depends only on its position modulo 4, so encoding
// blocks of lengths divisible by 4 one by one equals decoding their concatenation at once.
void EncodeBlock(unsigned char* buffer, std::size_t length);
void DecodeBlock(unsigned char* buffer, std::size_t length);

// A path in the folder, with the extension (no dot), at which no file exists yet. The name
// never looks like a numbered photo file name.
QString MakeUniqueFileName(const QString& folder, const QString& extension);
QString GetPathExtension(const QString& path); // without the dot; empty when none
QString GetPathFileName(const QString& path);  // last component, extension included
QString GetPathFolder(const QString& path);    // without the last component and separator
QString JoinPath(const QString& folder, const QString& name);
// True for a bare name that stays inside the folder it is joined to.
bool IsPlainFileName(const QString& name);
// The user's documents folder (created when missing); false when there is none.
bool GetUserFilesFolder(QString& folder);

// Makes files with the extension open with the program on a double click: a MIME type and
// a desktop entry in the user's data folder. iconFile is used when it is a picture file.
bool RegisterFileType(const QString& extension, const QString& typeName, const QString& programPath,
                      int iconIndex, const QString& iconFile);
