#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of every file the system writes and of its integrity codes.

/// Encodes a text; characters outside the code page become "?".
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);
/// The code page's byte value of one character ("Ñ" is 209); 63 ("?") when it has none.
int cp1252Code(QChar c);
/// True when the bytes are strict UTF-8 (no overlong forms, no surrogates, no cut sequence).
bool isValidUtf8(const QByteArray& bytes);
/// True when every character of the text has a byte in the code page.
bool fitsCp1252(const QString& text);
/// Decodes a text file's bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252; a
/// leading byte-order mark is dropped in both.
QString decodeTextFile(const QByteArray& bytes);
/// The text with every control character (line breaks, tabs, C0 and C1 codes) and every line or
/// paragraph separator turned into a blank, for a text written inside one line of a file.
QString blankControls(QString text);
