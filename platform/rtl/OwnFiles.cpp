// The guard of the cash book's own files. Paths are compared as the system resolves them when the file is
// written: the folder through realpath (symbolic links and ".." in the order the kernel takes them), a symbolic
// link in the last place followed to where a write would land, the name ignoring case as the layer finds its
// table files (a "kasse.db" written beside "Kasse.DB" is what the next start would open). A file that exists is
// also compared by device and inode, which catches hard links and a second mount of the folder.
#include "platform/rtl/OwnFiles.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const Companions[] = {"", "-journal", "-wal", "-shm"};

struct TResolved
{
    QString Directory; // real folder, or the cleaned absolute folder when it does not exist
    QString Name;      // last component after following symbolic links
    QString Path() const { return Directory == u"/" ? Directory + Name : Directory + u'/' + Name; }
};

struct TOwnFile
{
    QString Given; // absolute name as registered, for messages
    TResolved Where;
    int Count = 0;
};

std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

std::vector<TOwnFile> &OwnFiles()
{
    static std::vector<TOwnFile> files;
    return files;
}

QString RealDirectory(const QString &Directory)
{
    const QByteArray encoded = QFile::encodeName(Directory.isEmpty() ? QStringLiteral("/") : Directory);
    char buffer[PATH_MAX];
    if (::realpath(encoded.constData(), buffer))
        return QFile::decodeName(buffer);
    return QDir::cleanPath(Directory.isEmpty() ? QStringLiteral("/") : Directory);
}

// Splits an absolute path at its last slash, without cleaning: "a/link/../b" must go where the kernel goes.
void Split(const QString &Path, QString &Directory, QString &Name)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    Directory = Path.left(slash);
    Name = Path.mid(slash + 1);
}

TResolved Resolve(const QString &FileName)
{
    QString path = QDir::fromNativeSeparators(FileName);
    if (!QDir::isAbsolutePath(path))
        path = QDir::currentPath() + u'/' + path;
    TResolved result;
    // Bounded like the kernel's own limit of links in one lookup.
    for (int hop = 0; hop < 40; ++hop) {
        QString directory, name;
        Split(path, directory, name);
        result.Directory = RealDirectory(directory);
        result.Name = name;
        const QByteArray encoded = QFile::encodeName(result.Path());
        struct stat info
        {
        };
        if (name.isEmpty() || ::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(encoded.constData(), target, sizeof target - 1);
        if (length <= 0)
            break;
        const QString link = QFile::decodeName(QByteArray(target, length));
        path = QDir::isAbsolutePath(link) ? link : result.Directory + u'/' + link;
    }
    return result;
}

bool Identity(const QString &Path, dev_t &Device, ino_t &Inode)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(Path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    Device = info.st_dev;
    Inode = info.st_ino;
    return true;
}

// The name without a journal, WAL or shared-memory suffix.
QString WithoutCompanion(const QString &Name)
{
    for (const char *companion : Companions)
        if (*companion && Name.endsWith(QString::fromLatin1(companion), Qt::CaseInsensitive))
            return Name.left(Name.size() - qsizetype(std::strlen(companion)));
    return Name;
}

// A table file (".db" in any case, or one of its companions) in a folder whose lock a running program holds: this
// program's or another's, also the same folder seen through a second mount. The lock file outlives its holder, so
// a copy of the data folder or a folder whose program has ended is no cash book's; a lock that cannot be tried may
// be held, and a file that may be a live table is not written.
bool IsTableInLockedFolder(const TResolved &Candidate)
{
    const QString table = WithoutCompanion(Candidate.Name);
    if (table.size() <= 3 || !table.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        return false;
    return ProbeFolderLock(Candidate.Directory) != TFolderLockState::Free;
}

TResolved ResolveForRegistry(const QString &FileName)
{
    return Resolve(QFileInfo(FileName).absoluteFilePath());
}

} // namespace

void RegisterOwnFile(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return;
    const TResolved where = ResolveForRegistry(fileName);
    const std::lock_guard guard(Lock());
    for (TOwnFile &file : OwnFiles())
        if (file.Where.Directory == where.Directory && file.Where.Name.compare(where.Name, Qt::CaseInsensitive) == 0) {
            ++file.Count;
            return;
        }
    OwnFiles().push_back({QFileInfo(fileName).absoluteFilePath(), where, 1});
}

void UnregisterOwnFile(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return;
    const TResolved where = ResolveForRegistry(fileName);
    const std::lock_guard guard(Lock());
    auto &files = OwnFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->Where.Directory == where.Directory && it->Where.Name.compare(where.Name, Qt::CaseInsensitive) == 0) {
            if (--it->Count <= 0)
                files.erase(it);
            return;
        }
}

bool IsOwnFile(const QString &fileName, QString *which)
{
    if (fileName.trimmed().isEmpty())
        return false;
    const TResolved candidate = Resolve(fileName);
    if (candidate.Name.compare(FolderLockFileName(), Qt::CaseInsensitive) == 0) {
        if (which)
            *which = candidate.Path();
        return true;
    }
    if (IsTableInLockedFolder(candidate)) {
        if (which)
            *which = candidate.Path();
        return true;
    }
    dev_t device = 0;
    ino_t inode = 0;
    const bool exists = Identity(candidate.Path(), device, inode);
    const std::lock_guard guard(Lock());
    for (const TOwnFile &file : OwnFiles())
        for (const char *companion : Companions) {
            const QString suffix = QString::fromLatin1(companion);
            bool same = candidate.Directory == file.Where.Directory &&
                        candidate.Name.compare(file.Where.Name + suffix, Qt::CaseInsensitive) == 0;
            if (!same && exists) {
                dev_t ownDevice = 0;
                ino_t ownInode = 0;
                same = Identity(file.Where.Path() + suffix, ownDevice, ownInode) && ownDevice == device &&
                       ownInode == inode;
            }
            if (same) {
                if (which)
                    *which = file.Given + suffix;
                return true;
            }
        }
    return false;
}

void RefuseOwnFile(const QString &fileName)
{
    QString which;
    if (!IsOwnFile(fileName, &which))
        return;
    const QString named = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    const QString own = QDir::toNativeSeparators(which);
    if (named == own)
        throw EFCreateError(SOwnFileRefused.arg(named));
    throw EFCreateError(SOwnFileRefusedVia.arg(named, own));
}
