// The shop's own files, which no page is ever written over: told on where a write would really go.
#pragma once

#include "base/atomicfile.h"
#include "base/twfunctions.h"

#include <QString>
#include <optional>

namespace twfunctions {

// The name of the shop's own file that a write to `place` would replace, or nothing: the product file, the profile,
// the shop's library, its settings, its lock, the unsaved work kept in the folder, its pictures folder and anything
// in it, and anything in its recovery folder. Decided on the place's final folder (by device and inode: another path
// to the shop folder, a link or a bind mount, counts) and its final name, and on the final file's own device and
// inode where it exists (a hard link to a shop file counts); a pictures or recovery folder that does not exist yet
// by its canonical path.
std::optional<QString> shopownfile(const State &state, const atomicfile::Place &place);
// The same for a path whose folder cannot be opened (it does not exist yet): by the folders above it that exist,
// and by canonical path.
std::optional<QString> shopownfile(const State &state, const QString &path);

// What the merchant is told when a temporary page's name leads to one of the shop's own files.
QString temppageownmessage(const QString &path, const QString &own);

} // namespace twfunctions
