#include "apps/quillmend/command.h"
#include "apps/quillmend/commandline.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

int runSettings(CommandContext &context);
int runPreview(CommandContext &context);
int runRun(CommandContext &context);

std::span<const Command> commands()
{
    static const Command table[] = {
        {u"settings"_s, u"get APP SECTION KEY | set APP SECTION KEY VALUE | list [APP]"_s,
         u"Reads and writes the per-user settings (names match in any case)"_s, &runSettings},
        {u"init"_s, u"[--store NAME] [--profile DIR]"_s,
         u"Creates an empty host profile with Quillmend among its add-ins, ready for import"_s,
         &runInit},
        {u"demo"_s, u"[--profile DIR]"_s,
         u"Creates a host profile from the bundled demo address book"_s, &runDemo},
        {u"folders"_s, u"[--profile DIR]"_s,
         u"Shows the folder tree as folder paths with their numbers of items"_s, &runFolders},
        {u"check"_s, u"[--full] [--profile DIR]"_s,
         u"Checks that the profile's store files are sound (--full: their indexes as well, "
         "slower); exit code 1 when one is damaged"_s,
         &runCheck},
        {u"import"_s, u"--folder PATH [--create] [--skip-existing] FILE|DIR [--profile DIR]"_s,
         u"Imports a .vcf file, or a vdir folder tree with its subfolders, into a folder"_s,
         &runImport},
        {u"export"_s, u"--folder PATH FILE|DIR [--profile DIR]"_s,
         u"Exports a folder into a new .vcf file, or with its subfolders into a new vdir tree"_s,
         &runExport},
        {u"list"_s, u"[--folder PATH] [--json] [--profile DIR]"_s,
         u"Lists every contact of a folder (default: Contacts) with its properties"_s, &runList},
        {u"preview"_s,
         u"[--scope selection|folder|folders|store|outlook] [--folder PATH] [--select ENTRYID...] "
         "[--name-only|--email-only] [--answers A,B,...] [--answer WORD] [--print] "
         "[--profile DIR]"_s,
         u"Writes what a run would change into a report and prints its path (and text with "
         "--print); exit code 3 when cancelled"_s,
         &runPreview},
        {u"run"_s,
         u"[--scope ...] [--folder PATH] [--select ENTRYID...] [--name-only|--email-only] "
         "[--answers A,B,...] [--answer WORD] [--profile DIR]"_s,
         u"Changes the contacts of the scope; questions are asked on the terminal or answered "
         "by --answers and --answer (default: skip, and no to safety questions)"_s,
         &runRun},
    };
    return table;
}

} // namespace quillmend::cli
