#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QImageReader;

// Names a picture's format from its first bytes, so that a reader is told it instead of asking every
// image plugin installed (Qt loads them all, with their libraries, to guess a format: milliseconds at
// launch and memory for the program's life). Formats it does not know are still guessed by Qt.
namespace PictureFormat {

// "png", "jpeg" or "gif" when the first bytes are that format's signature; empty otherwise.
QByteArray sniff(QByteArrayView head);
// Opens the reader's device when needed and tells the reader the format its first bytes name; a reader
// whose device names none is left to guess as before.
void tell(QImageReader& reader);

}  // namespace PictureFormat
