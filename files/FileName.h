#pragma once

#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// File names travel through the program as QString, which holds text: the bytes of a name that are
// not text in the system's encoding become U+FFFD on the way in (QFile::decodeName), and on the way
// out (QFile::encodeName) the bytes of U+FFFD, which may name another file. These tell such names
// apart, so that they are refused instead of leading to the wrong file.

// True when name comes back as the same bytes through QFile::decodeName and QFile::encodeName.
bool KeepsItsBytes(QByteArrayView name);

// True when name may have lost bytes on its way into a QString (a file dialog's answer, a dropped
// file): it holds U+FFFD.
bool MayHaveLostBytes(const QString& name);

// name for a message: its text, with each byte that is not text written as \xNN.
QString ShownName(QByteArrayView name);

}  // namespace tarnwick
