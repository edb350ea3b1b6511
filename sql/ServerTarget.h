// Where the register is, as the user gives it (the command line, the settings file, the move's
// window): the default file, another SQLite file, or a database server's connection URI, "key=value"
// string or libpq service name. The text is read once, where it enters, into the values below, without
// connecting; everything after that passes the values on and never reads the text again.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// A database server's target, read without connecting.
struct ServerTarget {
    // How the text names the server: a "postgresql://" or "postgres://" URI, "key=value" settings,
    // or the bare name of a service of the service file.
    enum Form { Uri, Keywords, Service };

    // The text as given, for messages that quote it.
    std::string text;
    Form form = Keywords;
    // The libpq connection string: a URI or "key=value" string as given, "service=NAME" for a
    // service's name; "" (every libpq default) for an empty text.
    std::string connection;
    // Whether the program can use it: libpq reads the connection string, a service's name is one
    // plain word (nothing in it can add keywords of its own), and it gives no keyword beyond those
    // that say which server, database and user, and how securely to reach them (refusedKeywords).
    // A blank text names nothing.
    bool readable = false;
    // The keywords it gives that the program does not take, in libpq's order, joined by ", "
    // ("options", "options, keepalives"); "" for none. Any other keyword could change what the
    // session does on the server: "options=-c search_path=…" would make and use an empty register
    // in another schema, with no sign of it. The password is not among them: it is namesPassword's.
    std::string refusedKeywords;
    // Whether it carries a password itself (it must come from the password file, the service file or
    // the user instead). False when it is not readable.
    bool namesPassword = false;
    // The target in words for a message, without any secret: "database register on server db1".
    std::string shown;

    bool operator==(const ServerTarget&) const = default;
};

// Reads a server's target from `text` as it stands (no blanks trimmed). Never fails: a text the
// program cannot use comes back not readable, with its form and connection string as read.
ServerTarget parseServerTarget(std::string_view text);

// Where the register is.
struct RegisterTarget {
    // DefaultFile: KAVET_Idosos.Sqlite in the current folder (an empty text, or "sqlite:" with no
    // path after it); File: "sqlite:PATH"; Server: anything else, read as a server's target.
    enum Kind { DefaultFile, File, Server };

    Kind kind = DefaultFile;
    // The text as given, blanks trimmed: what the settings file keeps.
    std::string text;
    // File: the path after "sqlite:"; "" otherwise.
    std::string fileName;
    // Server: the server's target (possibly not readable, which the start-up tells); empty otherwise.
    ServerTarget server;

    bool operator==(const RegisterTarget&) const = default;
};

// Reads where the register is from `text`, blanks around it ignored. Never fails: a text that names
// no server the program can read is a Server whose target is not readable.
RegisterTarget parseRegisterTarget(std::string_view text);

} // namespace reg
