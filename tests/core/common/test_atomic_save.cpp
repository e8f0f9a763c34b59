// Saves in hostile and failing conditions: targets a save must refuse (each left exactly as it
// was), a save killed half-way through a large file, the program's own abandoned temporaries,
// the owner and mode of a replaced file, and exports that must never write through a link.
// Cases that need root (device nodes, other owners) run only as root and skip otherwise.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/common/AtomicSave.h"
#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "support_error.h"
#include "support_scratch.h"

namespace fs = std::filesystem;
using namespace rp;

namespace {

constexpr uid_t kNobody = 65534;

// Names in a folder.
std::set<std::string> Names(const ScratchDir& d) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(d.Path())) out.insert(e.path().filename().string());
    return out;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool IsRoot() {
    return ::geteuid() == 0;
}

// What a folder entry is, to see it was left alone: type, mode, owner and content.
std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::string s = std::to_string(st.st_mode) + ":" + std::to_string(st.st_uid) + ":" +
                    std::to_string(st.st_rdev);
    if (S_ISREG(st.st_mode)) s += ":" + ReadWholeFile(path);
    if (S_ISLNK(st.st_mode)) s += ":" + fs::read_symlink(path).string();
    return s;
}

struct Refusal {
    const char* what;
    bool needsRoot;
    // Makes the entry the save must refuse in the folder; returns its path.
    std::function<std::string(const ScratchDir&)> make;
    const char* because;  // part of the message
};

}  // namespace

TEST(SaveRefusals, TheTargetStaysAsItWasAndTheMessageNamesIt) {
    const Refusal cases[] = {
        {"folder", false,
         [](const ScratchDir& d) {
             fs::create_directory(d.File("p.txt"));
             return d.File("p.txt");
         },
         "папка"},
        {"FIFO", false,
         [](const ScratchDir& d) {
             EXPECT_EQ(::mkfifo(d.File("p.txt").c_str(), 0644), 0);
             return d.File("p.txt");
         },
         "FIFO"},
        {"read-only file", false,
         [](const ScratchDir& d) {
             Write(d.File("p.txt"), "old");
             fs::permissions(d.File("p.txt"), fs::perms::owner_read | fs::perms::group_read);
             return d.File("p.txt");
         },
         "только для чтения"},
        {"link to a read-only file", false,
         [](const ScratchDir& d) {
             Write(d.File("ro.txt"), "old");
             fs::permissions(d.File("ro.txt"), fs::perms::owner_read);
             fs::create_symlink("ro.txt", d.File("p.txt"));
             return d.File("p.txt");
         },
         "только для чтения"},
        {"device node", true,
         [](const ScratchDir& d) {
             // The null device's numbers, in the scratch folder.
             if (::mknod(d.File("p.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return std::string();
             return d.File("p.txt");
         },
         "устройство"},
        {"planted link in a sticky shared folder", true,
         [](const ScratchDir& d) {
             // /tmp-like: world-writable and sticky, owned by root; the link is another user's.
             fs::create_directory(d.File("shared"));
             fs::permissions(d.File("shared"), fs::perms::all | fs::perms::sticky_bit);
             Write(d.File("victim.txt"), "precious");
             const std::string link = d.File("shared/p.txt");
             fs::create_symlink(d.File("victim.txt"), link);
             EXPECT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
             return link;
         },
         "ссылка"},
        {"file planted in a sticky shared folder", true,
         [](const ScratchDir& d) {
             // Another user's file, writable by all: replaced, it would keep that owner, who
             // could then rewrite what the saver (root here) wrote.
             fs::create_directory(d.File("shared"));
             fs::permissions(d.File("shared"), fs::perms::all | fs::perms::sticky_bit);
             const std::string planted = d.File("shared/p.txt");
             Write(planted, "planted");
             EXPECT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
             EXPECT_EQ(::chmod(planted.c_str(), 0666), 0);
             return planted;
         },
         "принадлежит другому пользователю; он не заменён"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !IsRoot()) {
            std::printf("skipped \"%s\": needs root\n", c.what);
            continue;
        }
        ScratchDir dir;
        const std::string target = c.make(dir);
        if (target.empty()) {
            std::printf("skipped \"%s\": could not be made here\n", c.what);
            continue;
        }
        const std::set<std::string> before = Names(dir);
        std::map<std::string, std::string> prints;
        for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
            prints[e.path().string()] = Fingerprint(e.path().string());

        for (bool unnamed : {true, false}) {
            const bool was = UseUnnamedTemporaries(unnamed);
            const std::string msg =
                ErrorText([&] { SaveFileAtomically(target, std::string("new")); });
            UseUnnamedTemporaries(was);
            EXPECT_NE(msg.find(target), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.because), std::string::npos) << msg;
        }
        EXPECT_EQ(Names(dir), before);
        for (const auto& [path, print] : prints) EXPECT_EQ(Fingerprint(path), print) << path;
    }
}

TEST(SaveRefusals, LinksTheProtectedLinksRuleAllowsAreFollowed) {
    if (!IsRoot()) GTEST_SKIP() << "needs root (links of other owners)";
    ScratchDir dir;
    fs::create_directory(dir.File("shared"));
    fs::permissions(dir.File("shared"), fs::perms::all | fs::perms::sticky_bit);
    // The saver's own link, and a link of the folder's owner, in the shared folder; a link of
    // another user in a folder that is not sticky.
    Write(dir.File("a.txt"), "a");
    fs::create_symlink(dir.File("a.txt"), dir.File("shared/mine.txt"));
    fs::create_directory(dir.File("plain"));
    fs::permissions(dir.File("plain"), fs::perms::all);
    Write(dir.File("b.txt"), "b");
    fs::create_symlink(dir.File("b.txt"), dir.File("plain/theirs.txt"));
    ASSERT_EQ(::lchown(dir.File("plain/theirs.txt").c_str(), kNobody, kNobody), 0);

    SaveFileAtomically(dir.File("shared/mine.txt"), std::string("A"));
    SaveFileAtomically(dir.File("plain/theirs.txt"), std::string("B"));
    EXPECT_EQ(ReadWholeFile(dir.File("a.txt")), "A");
    EXPECT_EQ(ReadWholeFile(dir.File("b.txt")), "B");
    EXPECT_TRUE(fs::is_symlink(dir.File("shared/mine.txt")));
}

// A save killed with SIGKILL while it writes 10^6 points: the old file keeps its bytes; an
// unnamed temporary leaves nothing, a named one is removed by the next save into the folder.
TEST(KilledSave, LeavesTheOldBytesAndNoFileAfterTheNextSave) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        ScratchDir dir;
        const std::string target = dir.File("profile.txt");
        Write(target, "old bytes\r\n");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            UseUnnamedTemporaries(unnamed);
            try {
                SaveFileAtomically(target, [&](std::ostream& out) {
                    char line[64];
                    for (int i = 0; i < 1000000; ++i) {
                        if (i == 500000) {
                            out.flush();  // half the file is on its way to the disk
                            const char c = 'h';
                            if (::write(ready[1], &c, 1) != 1) ::_exit(3);
                            for (;;) ::pause();
                        }
                        const int n = std::snprintf(line, sizeof line, "%12.5f %12.3f\r\n",
                                                    20 + i * 1e-4, 1000.0 + i % 977);
                        out.write(line, n);
                    }
                });
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(1);  // the save must not have finished
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child ended before writing half the points";
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(ReadWholeFile(target), "old bytes\r\n");
        const std::set<std::string> left = Names(dir);
        if (unnamed) {
            EXPECT_EQ(left, std::set<std::string>{"profile.txt"});
        } else {
            EXPECT_EQ(left.size(), 2u);  // the abandoned temporary, until the next save
        }

        const bool was = UseUnnamedTemporaries(unnamed);
        SaveFileAtomically(dir.File("other.txt"), std::string("next"));
        UseUnnamedTemporaries(was);
        EXPECT_EQ(Names(dir), (std::set<std::string>{"other.txt", "profile.txt"}));
        EXPECT_EQ(ReadWholeFile(target), "old bytes\r\n");
    }
}

// The next save removes only temporaries of this program's form that no save holds.
TEST(AbandonedTemporaries, OnlyUnheldOnesOfOurFormAreRemoved) {
    ScratchDir dir;
    const std::string abandoned = ".a.txt.rptmp-0123456789ab";
    const std::string held = ".b.txt.rptmp-abcdefghijkl";
    const std::set<std::string> kept = {held, ".c.txt.tmp123", "d.rptmp-0123456789ab",
                                        ".e.txt.rptmp-short", "x.txt"};
    for (const auto& n : kept) Write(dir.File(n), "keep");
    Write(dir.File(abandoned), "partial");
    // A save in progress in another process holds its temporary locked.
    const int fd = ::open(dir.File(held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            SaveFileAtomically(dir.File("x.txt"), std::string("new"));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Names(dir), kept);
    EXPECT_EQ(ReadWholeFile(dir.File("x.txt")), "new");

    EXPECT_TRUE(IsSaveTemporaryName(abandoned));
    for (const auto& n : kept) EXPECT_EQ(IsSaveTemporaryName(n), n == held) << n;
}

TEST(ReplacedFile, KeepsModeOwnerAndGroup) {
    ScratchDir dir;
    const std::string path = dir.File("p.da3");
    Write(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = IsRoot();
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    for (bool unnamed : {true, false}) {
        const bool was = UseUnnamedTemporaries(unnamed);
        SaveFileAtomically(path, std::string("new"));
        UseUnnamedTemporaries(was);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(st.st_uid, kNobody);
            EXPECT_EQ(st.st_gid, kNobody);
        }
        EXPECT_EQ(ReadWholeFile(path), "new");
    }
    if (!root) std::printf("owner and group not checked: needs root\n");
    // A new file gets the usual mode less the umask.
    const mode_t mask = ::umask(022);
    SaveFileAtomically(dir.File("new.da3"), std::string("x"));
    ::umask(mask);
    EXPECT_EQ(fs::status(dir.File("new.da3")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"new.da3", "p.da3"}));
}

// Exports write only new names: any entry there, a dangling link included, is left alone.
TEST(NewFiles, NeverWriteThroughAnExistingEntry) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const bool was = UseUnnamedTemporaries(unnamed);
        ScratchDir dir;
        fs::create_symlink(dir.File("elsewhere.xlsx"), dir.File("dangling.xlsx"));
        Write(dir.File("taken.xlsx"), "old");
        for (const char* name : {"dangling.xlsx", "taken.xlsx"}) {
            const std::string msg =
                ErrorText([&] { SaveNewFile(dir.File(name), std::string("report")); });
            EXPECT_NE(msg.find(dir.File(name)), std::string::npos) << msg;
        }
        EXPECT_FALSE(fs::exists(dir.File("elsewhere.xlsx")));
        EXPECT_EQ(ReadWholeFile(dir.File("taken.xlsx")), "old");
        SaveNewFile(dir.File("fresh.xlsx"), std::string("report"));
        EXPECT_EQ(ReadWholeFile(dir.File("fresh.xlsx")), "report");
        EXPECT_EQ(Names(dir), (std::set<std::string>{"dangling.xlsx", "fresh.xlsx", "taken.xlsx"}));
        UseUnnamedTemporaries(was);
    }
}
