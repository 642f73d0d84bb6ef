#include "platform/FileOwnership.h"

#include <QFile>
#include <QtGlobal>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

void FileOwnership::keep(QSaveFile &file)
{
    const int fd = file.handle();
    struct stat target{};
    struct stat written{};
    if (fd < 0 || ::stat(QFile::encodeName(file.fileName()).constData(), &target) != 0
        || ::fstat(fd, &written) != 0)
        return;
    if (target.st_uid == written.st_uid && target.st_gid == written.st_gid)
        return;
    if (::fchown(fd, target.st_uid, target.st_gid) == 0)
        return;
    // Not allowed to give the file away: the group alone may still be ours to set.
    if (target.st_gid != written.st_gid) {
        const int groupOnly = ::fchown(fd, uid_t(-1), target.st_gid);
        Q_UNUSED(groupOnly)
    }
}
