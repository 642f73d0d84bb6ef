// Keeps the owner and group of a file that is replaced by writing a new one.
// A file written beside its target and renamed over it belongs to whoever
// runs the program; a file of another user (say, edited by root) would
// change hands on every save.
#pragma once

class QSaveFile;

namespace FileOwnership {

// Gives `file`, open and not yet committed, the owner and group of the file
// it is about to replace (through a symbolic link, of the file it points to),
// as far as the system allows: the owner needs privileges, the group only
// membership. A new file keeps what it was created with. Failure is silent:
// the content matters more than who owns it.
void keep(QSaveFile &file);

} // namespace FileOwnership
