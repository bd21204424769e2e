#pragma once

#include <QString>

// The ID3v1 genre codes with the extensions up to 147, shared by both tag readers.
namespace GenreTable {

// Number of codes in the table (0 to 147); code 123 has no name.
inline constexpr int kCodeCount = 148;

// The name of a genre code; a code without an entry (123, negative, above 147) gives an empty text.
QString genreName(int genre);

}  // namespace GenreTable
