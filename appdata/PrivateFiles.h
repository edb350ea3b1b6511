// The register's files kept for the account that runs the program. Everything the program makes
// now is made so (util/OwnerOnly.h); a register, a backup, the Backups folder or the settings file
// made before, or copied in by hand, may still be open to other accounts on the computer, and the
// start-up narrows them here. Telling the clerk is the screen's.
#pragma once

namespace reg {

// What the narrowing found open to other accounts and took back.
struct NarrowedFiles {
    int registerFiles = 0; // the register, its journals, registers set aside as damaged
    int backups = 0;       // the Backups folder and the files in it
    bool settings = false; // the settings file
    // Whether the clerk is to be told: the register's own data was open. The settings file alone
    // holds no associate's data, and is narrowed without a word.
    bool worthTelling() const { return registerFiles > 0 || backups > 0; }
};

// Takes every right of the group and of other accounts from the register's files: when
// `registerIsFile`, the register file, its journal, WAL and shared-memory files and the registers
// set aside as damaged beside it (on a server none of them is the register); in every case the
// Backups folder and the files in it, and the settings file. A link is not followed inside the
// Backups folder. Counts what had such rights and lost them; a file that cannot be changed (of
// another account) is left as it is and not counted, so the next start tries again.
NarrowedFiles keepRegisterFilesPrivate(bool registerIsFile);

} // namespace reg
