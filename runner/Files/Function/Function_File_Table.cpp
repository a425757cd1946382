// Registration of the file area: files, ini files, HTTP, then zip archives.
#include <iterator>

#include "Files/Function/Function_File_IO.h"
#include "Files/Function/Function_Http.h"
#include "Files/Function/Function_Ini.h"
#include "Files/Function/Function_Json.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Zip.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/Runner_Register.h"
#include "Files/Support/Support_CSV.h"

namespace {

const BuiltinRow kFileRows[] = {
    {"file_bin_open", F_FileBinOpen, 2, false},
    {"file_bin_rewrite", F_FileBinRewrite, 1, false},
    {"file_bin_close", F_FileBinClose, 1, false},
    {"file_bin_position", F_FileBinPosition, 1, false},
    {"file_bin_size", F_FileBinSize, 1, false},
    {"file_bin_seek", F_FileBinSeek, 2, false},
    {"file_bin_read_byte", F_FileBinReadByte, 1, false},
    {"file_bin_write_byte", F_FileBinWriteByte, 2, false},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1, false},
    {"file_text_open_read", F_FileTextOpenRead, 1, false},
    {"file_text_open_write", F_FileTextOpenWrite, 1, false},
    {"file_text_open_append", F_FileTextOpenAppend, 1, false},
    {"file_text_close", F_FileTextClose, 1, false},
    {"file_text_read_string", F_FileTextReadString, 1, false},
    {"file_text_read_real", F_FileTextReadReal, 1, false},
    {"file_text_readln", F_FileTextReadln, 1, false},
    {"file_text_eof", F_FileTextEof, 1, false},
    {"file_text_eoln", F_FileTextEoln, 1, false},
    {"file_text_write_string", F_FileTextWriteString, 2, false},
    {"file_text_write_real", F_FileTextWriteReal, 2, false},
    {"file_text_writeln", F_FileTextWriteln, 1, false},
    {"file_exists", F_FileExists, 1, false},
    {"file_delete", F_FileDelete, 1, false},
    {"file_rename", F_FileRename, 2, false},
    {"file_copy", F_FileCopy, 2, false},
    {"directory_exists", F_DirectoryExists, 1, false},
    {"directory_create", F_DirectoryCreate, 1, false},
    {"directory_destroy", F_DirectoryDestroy, 1, false},
    {"file_find_first", F_FileFindFirst, 2, false},
    {"file_find_next", F_FileFindNext, 0, false},
    {"file_find_close", F_FileFindClose, 0, false},
    {"file_attributes", F_FileAttributes, 2, false},
    {"filename_name", F_FilenameName, 1, false},
    {"filename_path", F_FilenamePath, 1, false},
    {"filename_dir", F_FilenameDir, 1, false},
    {"filename_drive", F_FilenameDrive, 1, false},
    {"filename_ext", F_FilenameExt, 1, false},
    {"filename_change_ext", F_FilenameChangeExt, 2, false},
    {"parameter_count", F_ParameterCount, 0, false},
    {"parameter_string", F_ParameterString, 1, false},
    {"environment_get_variable", F_EnvironmentGetVariable, 1, false},
};
static_assert(std::size(kFileRows) == 41, "the file table has 41 rows");

const BuiltinRow kIniRows[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1, false},
    {"ini_open", F_IniOpen, 1, false},
    {"ini_close", F_IniClose, 0, false},
    {"ini_read_string", F_IniReadString, 3, false},
    {"ini_read_real", F_IniReadReal, 3, false},
    {"ini_write_string", F_IniWriteString, 3, false},
    {"ini_write_real", F_IniWriteReal, 3, false},
    {"ini_key_exists", F_IniKeyExists, 2, false},
    {"ini_section_exists", F_IniSectionExists, 1, false},
    {"ini_key_delete", F_IniKeyDelete, 2, false},
    {"ini_section_delete", F_IniSectionDelete, 1, false},
};

const BuiltinRow kHttpRows[] = {
    {"http_post_string", F_HttpPostString, 2, false},
    {"http_get", F_HttpGet, 1, false},
    {"http_get_file", F_HttpGetFile, 2, false},
    {"http_request", F_HttpRequest, 4, false},
    {"http_get_request_crossorigin", F_HttpGetRequestCrossOrigin, 0, false},
    {"http_set_request_crossorigin", F_HttpSetRequestCrossOrigin, 1, false},
    {"http_get_connect_timeout", F_HttpGetConnectTimeout, 0, false},
    {"http_set_connect_timeout", F_HttpSetConnectTimeout, 1, false},
};

// Registered after the JSON built-ins.
const BuiltinRow kZipRows[] = {
    {"zip_unzip", F_ZipUnzip, 2, false},
    {"zip_unzip_async", F_ZipUnzipAsync, 2, false},
    {"zip_create", F_ZipCreate, -1, false},
    {"zip_add_file", F_ZipAddFile, 3, false},
    {"zip_save", F_ZipSave, 2, false},
};

}  // namespace

void InitFileFunctions() {
    Secure_Mode = false;
    InitBinFiles();
    InitTextFiles();
    RegisterBuiltins(kFileRows, std::size(kFileRows));
    RegisterBuiltins(kIniRows, std::size(kIniRows));
    RegisterBuiltins(kHttpRows, std::size(kHttpRows));
    InitJsonFunctions();
    RegisterBuiltins(kZipRows, std::size(kZipRows));
    InitCsvFunctions();
}
