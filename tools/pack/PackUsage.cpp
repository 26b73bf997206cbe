/*
 * Supplies the packer's help as one constant text: the commands first, then the pass phrase
 * options, the rule for replacing an output file and the exit statuses. Nothing in it is computed,
 * so its defaults, limits and promises are hand-kept copies of what the code elsewhere does. A
 * change in behaviour has to be carried over here by hand. The table format, for instance, is
 * parsed by TableLine and described both here and in PackTable.h, and the refusal to write an
 * archive to a terminal is carried out by PrepareStandardOutput in PackStream.cpp.
 */
#include "tools/pack/PackCommands.h"

// The pointer returned is to a string literal, which lives as long as the program: a caller may
// keep it but must not free or change it. The text takes no arguments, so the program name and the
// placeholders in angle brackets come out as they stand. It also holds a bare percent sign, in "97
// %", so it must be printed with fputs or as the argument of a %s, and not passed to printf as the
// format itself. Which stream it goes to is left to the caller.
const char* PackUsage() {
  // In a raw string, line breaks, indentation, quotes and backslashes are printed as typed, so '\'
  // needs no doubling and a source comment placed inside would show up in the help. The literal
  // ends at the first closing parenthesis followed directly by a double quote, so the text must
  // not hold that pair; ("*.o") is fine, since there the quote comes before the parenthesis. The
  // text starts right after the opening parenthesis to avoid an empty first line, and the break
  // before the closing one ends the output with a newline.
  return R"(Usage: pandrel-pack <command> [options]
  or:  pandrel-pack --help | --version

Makes and reads the archives that the Pandrel library reads from a program's
resources: CEmbeddedZip reads an archive, CEncryptedEmbeddedFile deciphers one,
CSealedEmbeddedFile opens a sealed one.

  create <out.zip> [--store|--deflate|--best] [--jobs <n>] [--base <dir>]
         [--exclude <pattern>]... [--include <pattern>]... <files or folders>...
      Writes a ZIP archive of the files and folders (folders with everything
      in them).  Members are named relative to the base folder (default: the
      current folder) with '/' separators, sorted by name; folders are members
      of their own.  Each member carries its file's modification time, in the
      DOS fields (UTC) and in an extended timestamp.  Files are deflated
      (--deflate, the default: libdeflate's level 7; --best: its level 12,
      smaller and slower) or stored (--store); empty files, files that
      deflating would not make smaller, and files over 1 MiB whose first MiB
      looks like noise (or, over 4 MiB, does not deflate below 97 %) are
      stored.  A file up to 4 MiB is deflated whole; a larger one is read
      and deflated in pieces of 1 MiB (by zlib, at its level 6 or with
      --best 9, into one stream).  <n> workers make them side by side
      (--jobs, 1 to 256; default: one per processor this process may use),
      and they are written in order as they are done, at most 32 MiB of
      pieces in memory at a time.  With "-" as <out.zip> the archive goes
      to standard output (a pipe or a file, not a terminal), sizes after the
      data of files over 4 MiB.  Symbolic
      links are followed, to folders as to files.  Names are written as
      UTF-8, marked as such when they are not plain ASCII.  The same files
      give the same bytes, whatever the number of workers.  The archive
      itself, and the file it is written under, are never packed.
      --exclude leaves out the members whose names match the glob (a folder
      with all it holds); --include takes only the files that match and the
      folders that hold them.  Both may be repeated; '*' and '?' stay within
      one part of a name, '**' crosses '/', [a-z] is a set, and a pattern
      without '/' is matched against the last part at any depth ("*.o").
      Refused: a path outside the base, a link that points nowhere or leads
      back to a folder that holds it, and names that are not UTF-8 or hold a
      control character, '\' or ':' (every one is listed; --exclude leaves
      them out).

  create <out.zip> --table <members.txt> [--base <dir>]
      Writes the members listed in the table, in its order, their bytes read
      from files in the base folder (default: the table's folder).  Lines:
        # a comment
        time 2007-06-29 10:07:16 ntfs   members below: this time in the DOS
                                        fields and an NTFS block (central
                                        header), as Windows zip tools write
        dir      -          docs/       a folder member
        stored   a.txt      docs/a.txt  a file member, stored
        deflated a.txt      docs/b.txt  a file member, deflated
      Without a time line members take their files' times, as above.  The
      table is UTF-8 (a byte order mark is skipped); names follow the rules
      above.

  encrypt <in> <out> <pass phrase option>
      Pads <in> with zero bytes to whole 8-byte blocks and enciphers each
      block with XTEA under the MD5 digest of the pass phrase: exactly what
      CEncryptedEmbeddedFile::OpenWithKey deciphers with that digest.  An
      empty pass phrase, or one holding a NUL byte, is refused.

  decrypt <in> <out> <pass phrase option>
      Deciphers; when the result is a ZIP archive, the zero padding after its
      end record is cut off again.

  seal <in> <out> <pass phrase option> [--iterations <n>] [--deterministic]
      Seals <in>: AES-256-GCM under a key derived from the pass phrase with
      PBKDF2-HMAC-SHA256, <n> rounds (default 600000, from 10000 to
      10000000), a fresh random salt and nonce, the header authenticated too
      (docs/sealed-format.md).  CSealedEmbeddedFile::OpenWithPassPhrase opens
      it; a wrong pass phrase or a changed byte fails there.  With
      --deterministic the salt and nonce are made from the plain text and
      the pass phrase: the same input seals to the same bytes (for
      reproducible builds), which shows that two such files are equal.  An
      empty pass phrase, or one holding a NUL byte, is refused.

  unseal <in> <out> <pass phrase option>
      Opens a sealed file; a wrong pass phrase or an altered file is reported
      as "wrong pass phrase or altered".  The plain text (as decrypt's) is
      written readable by its owner only.

  list <archive> [<pass phrase option>]
      Lists the members as the library's zip reader engine sees them: index,
      kind (dir or file), size, modification time (UTC) and name.  With a pass
      phrase the archive is deciphered first; a wrong pass phrase is reported
      as "not an archive under this pass phrase".  A sealed archive (known by
      its magic) is opened with its pass phrase first.  An <archive> of "-"
      is read from standard input.

  extract <archive> <dir> [<pass phrase option>] [--jobs <n>]
      Writes every member under <dir>, with its time, by <n> workers (1 to
      256; default: one per processor this process may use); a member that
      fails is reported, in member order, and the others are written.
      Refuses, before writing anything, a member whose name would lead out
      of <dir>.  An <archive> of "-" is read from standard input.

  append-resources <program> <section> [--remove-on-failure] <files>...
      Appends the files, in order, to the linked Linux program as the
      section <section> (".pandrel.res." and a tag), which the library maps
      from the program's file when the program's resource table of that
      name registers: the CMake functions run it after every link of a
      program that embeds resources.  The bytes are copied file to file,
      never held whole.  A program that already holds the section, or is not
      a little-endian ELF file, and a file over 4 GiB less one byte are
      refused; a failure leaves the program as it was, or with
      --remove-on-failure removes it, so that the next build links it again.

  --version
      Prints the packer's name and version.

Pass phrase options (the pass phrase never goes on a command line):
  --passphrase-file <file>   the file's content, less one line break at its end
                             (a final LF, or a final CR LF)
  --passphrase-env <name>    the value of the environment variable <name>

seal, unseal, encrypt, decrypt and create write <out> under a name of its
own in the same folder and rename it when whole: a failed run leaves <out>
as it was (it may be <in>) and no partial file.

`man pandrel-pack` says more, with examples.

Exit status: 0 done; 1 bad input (a missing or unreadable file, an archive
that is not one, a member the engine refuses), with one line on stderr that
names the file and the reason; 2 a usage error.
)";
}
