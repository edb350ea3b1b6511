// A SQLite VFS for power-cut tests: a shim over the default unix VFS that keeps, beside each real
// file, what a disk would still hold if the power went now. A file's content counts as of its last
// xSync; which files a folder holds counts as of the folder's last sync, which the unix VFS makes
// at the first sync of a journal it created and on a delete asked to sync its folder (xDelete's
// syncDir, what synchronous=EXTRA asks for after a commit's journal is deleted). Written but
// unsynced bytes, and unsynced creations and deletions, are what a cut loses. A test registers it
// as the default VFS, so the program opens its register through it by its normal path; `onEvent`
// runs before each write, truncation, sync and delete, where a test "cuts" by taking `durable()`.
// Nothing is really synced: the model's disk is what counts.
#pragma once

#include <sqlite3.h>

#include <cassert>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace reg::test {

class PowerCutVfs {
public:
    // What a disk holds after a cut: the files of each folder, by full path, with their content.
    using Disk = std::map<std::string, std::string>;

    PowerCutVfs() {
        real_ = sqlite3_vfs_find("unix");
        assert(real_ && "the unix VFS is built into SQLite");
        vfs_ = *real_;
        vfs_.zName = "powercut";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &PowerCutVfs::open;
        vfs_.xDelete = &PowerCutVfs::remove;
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return self(v)->real_->xAccess(self(v)->real_, name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return self(v)->real_->xFullPathname(self(v)->real_, name, n, out);
        };
        methods_ = {};
        methods_.iVersion = 1; // no shared memory, no mapped pages: every page written goes through xWrite
        methods_.xClose = [](sqlite3_file* f) {
            const int rc = file(f)->real()->pMethods->xClose(file(f)->real());
            file(f)->~File();
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return file(f)->real()->pMethods->xRead(file(f)->real(), p, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            file(f)->owner->event();
            return file(f)->real()->pMethods->xWrite(file(f)->real(), p, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            file(f)->owner->event();
            return file(f)->real()->pMethods->xTruncate(file(f)->real(), size);
        };
        methods_.xSync = &PowerCutVfs::sync;
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return file(f)->real()->pMethods->xFileSize(file(f)->real(), size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) {
            return file(f)->real()->pMethods->xLock(file(f)->real(), lock);
        };
        methods_.xUnlock = [](sqlite3_file* f, int lock) {
            return file(f)->real()->pMethods->xUnlock(file(f)->real(), lock);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return file(f)->real()->pMethods->xCheckReservedLock(file(f)->real(), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return file(f)->real()->pMethods->xFileControl(file(f)->real(), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return file(f)->real()->pMethods->xSectorSize(file(f)->real()); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return file(f)->real()->pMethods->xDeviceCharacteristics(file(f)->real());
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Every connection opened through it must be closed first.
    ~PowerCutVfs() { sqlite3_vfs_unregister(&vfs_); }
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    std::function<void()> onEvent;

    // As if the disk had flushed everything: each file as it is now, each folder as it is now.
    void syncEverything() {
        for (auto& [id, node] : nodes_)
            if (std::filesystem::exists(node.path))
                node.durable = contentOf(node.path);
        syncFolder();
    }

    // What the disk would hold if the power went now.
    Disk durable() const {
        Disk disk;
        for (const auto& [path, id] : folder_)
            disk[path] = nodes_.at(id).durable;
        return disk;
    }

private:
    // A file on disk, apart from its name: a name deleted and made again is a new one.
    struct Node {
        std::string path;
        std::string durable; // its content as of its last sync
    };
    struct File {
        sqlite3_file base;
        PowerCutVfs* owner;
        int node;         // -1 for a file without a name (SQLite's temporary files)
        bool syncsFolder; // the unix VFS syncs the folder at this new journal's first sync
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static PowerCutVfs* self(sqlite3_vfs* v) { return static_cast<PowerCutVfs*>(v->pAppData); }
    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static std::string contentOf(const std::string& path) {
        std::string out;
        if (FILE* in = std::fopen(path.c_str(), "rb")) {
            char buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
                out.append(buf, n);
            std::fclose(in);
        }
        return out;
    }

    void event() {
        if (onEvent)
            onEvent();
    }

    // The folder's entries as they are now become what the disk holds.
    void syncFolder() {
        folder_.clear();
        for (const auto& [path, id] : current_)
            if (std::filesystem::exists(path))
                folder_[path] = id;
    }

    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        PowerCutVfs* me = self(v);
        File* shim = new (f) File{{nullptr}, me, -1, false};
        if (name) {
            const std::string path = name;
            const bool existed = std::filesystem::exists(path);
            auto known = me->current_.find(path);
            if (!existed || known == me->current_.end()) {
                const int id = me->nextNode_++;
                // A file there before the test watched it is taken as long on the disk.
                me->nodes_[id] = Node{path, existed ? contentOf(path) : std::string()};
                me->current_[path] = id;
                if (existed)
                    me->folder_[path] = id;
            }
            shim->node = me->current_[path];
            const int type = flags & 0x0FFF00; // the file's kind, as the unix VFS reads it
            shim->syncsFolder =
                !existed && (flags & SQLITE_OPEN_CREATE) &&
                (type == SQLITE_OPEN_MAIN_JOURNAL || type == SQLITE_OPEN_SUPER_JOURNAL || type == SQLITE_OPEN_WAL);
        }
        const int rc = me->real_->xOpen(me->real_, name, shim->real(), flags, outFlags);
        if (rc != SQLITE_OK) {
            shim->~File();
            f->pMethods = nullptr; // nothing for SQLite to close
            return rc;
        }
        f->pMethods = &me->methods_;
        return rc;
    }

    static int remove(sqlite3_vfs* v, const char* name, int syncDir) {
        PowerCutVfs* me = self(v);
        me->event();
        // The real folder is not synced: only the model's disk counts, and the test stays quick.
        const int rc = me->real_->xDelete(me->real_, name, 0);
        me->current_.erase(name);
        if (rc == SQLITE_OK && syncDir)
            me->syncFolder();
        return rc;
    }

    static int sync(sqlite3_file* f, int flags) {
        File* shim = file(f);
        PowerCutVfs* me = shim->owner;
        me->event();
        // Nor is the real file synced; what SQLite asks to be synced is taken into the model's
        // disk, whatever the kind of sync (data only or full) asked for.
        (void)flags;
        const int rc = SQLITE_OK;
        if (shim->node >= 0) {
            Node& node = me->nodes_[shim->node];
            node.durable = contentOf(node.path);
            if (shim->syncsFolder) {
                shim->syncsFolder = false;
                me->syncFolder();
            }
        }
        return rc;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_;
    std::map<int, Node> nodes_;
    std::map<std::string, int> current_; // the folder's entries now, as this VFS saw them made
    std::map<std::string, int> folder_;  // the folder's entries as of its last sync
    int nextNode_ = 0;
};

} // namespace reg::test
