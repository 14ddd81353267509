#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// A save first writes its bytes into a new file beside the one it replaces, named
// ".NAME.XXXXXX.tarnwick-save" (files/SaveTemporaryName.h): hidden, and recognisable as a save of
// NAME, so that one that a killed save or a pulled disk left behind can be found. The file is held
// (locked, or open for no one else) while a save writes it.

// The temporary files in folder that no save holds now, of any file: what saves that did not finish
// left behind. Paths, sorted.
QStringList LeftOverSavesIn(const QString& folder);

// Those of them that saves of file left.
QStringList LeftOverSavesOf(const QString& file);

}  // namespace tarnwick
