#pragma once

#include <QString>
#include <QStringList>

// File chooser filters: the classic text of description and pattern pairs, each ended by a NUL, and
// the form Qt's file dialog takes.
namespace FileFilter {

// filter followed by one more pair; patterns separated by ";" (spaces after it allowed).
QString build(const QString& filter, const QString& description, const QString& patterns = QStringLiteral("*.*"));
// One "Description (pattern pattern)" entry per pair, in order; "*.*" becomes "*" (every file).
QStringList toQt(const QString& filter);

}  // namespace FileFilter
