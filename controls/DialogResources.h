#pragma once
// Dialog templates of the resource sets: one file per template, "dialog<N>.txt" in a language
// folder of res/ (the set in force first, then the built-in one).
//
// File format, one statement a line; '#' starts a comment line; words are separated by spaces;
// texts are in double quotes with the string table's escapes (\n \r \t \\ \" \uXXXX):
//   dialog  <x> <y> <width> <height>          size in dialog units
//   style   <style> ...                        WS_POPUP WS_BORDER DS_SETFONT ... or 0x... numbers
//   font    <points> "<face>"
//   caption "<text>"
//   control <class> <id> <x> <y> <width> <height> [<style> ...] ["<text>"]
// A control's style defaults to WS_CHILD | WS_VISIBLE; listing styles replaces that (WS_CHILD is
// always added), so a control made hidden lists its styles without WS_VISIBLE.
#include "platform/Dialog.h"

#include <QByteArray>
#include <QString>

// False, with a reason in error, when the text is not a valid template.
bool ParseDialogTemplate(const QByteArray& text, DialogTemplate* out, QString* error = nullptr);

// The template numbered id from the resources; false when there is none or it is not valid.
bool LoadResourceDialogTemplate(UINT id, DialogTemplate* out);

// Makes the resources the source of every dialog's template (CDialog by identifier).
void UseResourceDialogTemplates();
