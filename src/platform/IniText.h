#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The settings file's text: sections and keys laid out as Qt's INI files lay them out (the first part of a key
// path is the section, the rest is joined by "\"), so files of earlier versions read unchanged and files written
// now read the same in them. A value is always the text as written: Qt's own reader splits an unquoted comma
// into a list, which a hand-written `WebSources=MusicBrainz,Deezer` must never become.
//
// Reading a value: blanks around it are dropped; a value wrapped whole in double quotes (as Qt writes values
// with a comma, a semicolon, an equals sign or an outer blank) loses the quotes; the backslash escapes Qt
// writes are decoded (\\ \" \n \r \t \0 \a \b \f \v \? \' \xHH and octal) and any other backslash is an
// ordinary character; a leading "@@" stands for "@". Qt's typed values ("@Variant(…)", "@ByteArray(…)", …) are
// not texts: they come back as their written bytes, and are written back so.
namespace IniText {

// Key paths ("Software/Orvella/Skins/Default/Tray") to a QString value, or a QByteArray for a value that is
// not a text. Lines that are neither a section, a key nor a comment are skipped.
QVariantMap parse(const QByteArray& file);
QByteArray write(const QVariantMap& values);

QString valueText(const QString& written);
QByteArray writtenValue(const QString& text);

}  // namespace IniText
