#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dudovevo {

// One cell of a flat OpenDocument sheet: value type, value and shown text (XML entities kept).
struct SheetCell {
    std::string type;
    std::string value;
    std::string text;
};

using SheetRows = std::vector<std::vector<SheetCell>>;

// The rows of a flat OpenDocument sheet (.fods), the empty rest of each row left out.
SheetRows sheet_rows(const std::string& xml);

// Whether LibreOffice's soffice is on the PATH.
bool spreadsheet_available();

// The sheet LibreOffice makes of a ";"-separated UTF-8 CSV file, read as a Russian-locale user would
// open it. `work` is a folder of the test for LibreOffice's profile and the converted file; nothing when
// the conversion fails.
std::optional<std::string> csv_as_spreadsheet(const std::filesystem::path& csv,
                                              const std::filesystem::path& work);

}  // namespace dudovevo
