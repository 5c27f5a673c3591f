/*
 * Turns a CSV file into flat OpenDocument XML by running LibreOffice, and picks rows and cells out
 * of such XML with regular expressions. The parser handles just the attributes and elements named
 * in its patterns and is no general XML reader.
 */
#include "support/spreadsheet_sheet.hpp"

#include <cstdlib>
#include <regex>

#include "core/file_io.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

SheetRows sheet_rows(const std::string& xml) {
    SheetRows rows;
    const std::regex row_re(R"re(<table:table-row[^>]*>([\s\S]*?)</table:table-row>)re");
    // Group 1 holds the attributes and group 3 the content. A self-closing cell has no group 3,
    // which then reads as an empty string.
    const std::regex cell_re(R"re(<table:table-cell([^>]*?)(/>|>([\s\S]*?)</table:table-cell>))re");
    const std::regex type_re(R"re(office:value-type="([^"]*)")re");
    // Dates carry their value in office:date-value, so both spellings are accepted.
    const std::regex value_re(R"re(office:(?:date-)?value="([^"]*)")re");
    const std::regex text_re(R"re(<text:p>([\s\S]*?)</text:p>)re");
    const std::regex repeat_re(R"re(table:number-columns-repeated="(\d+)")re");
    for (auto r = std::sregex_iterator(xml.begin(), xml.end(), row_re); r != std::sregex_iterator(); ++r) {
        std::vector<SheetCell> cells;
        const std::string row = (*r)[1];
        for (auto c = std::sregex_iterator(row.begin(), row.end(), cell_re); c != std::sregex_iterator();
             ++c) {
            const std::string attrs = (*c)[1];
            const std::string inner = (*c)[3];
            SheetCell cell;
            std::smatch m;
            if (std::regex_search(attrs, m, type_re)) cell.type = m[1];
            if (std::regex_search(attrs, m, value_re)) cell.value = m[1];
            // Takes the first paragraph only.
            if (std::regex_search(inner, m, text_re)) cell.text = m[1];
            int repeat = 1;
            if (std::regex_search(attrs, m, repeat_re)) repeat = std::stoi(m[1]);
            // Equal neighbours are stored as one cell with a count: 3 yields three copies below,
            // while 16000 ends this row without adding any. The row itself is still kept.
            if (repeat > 100) break;  // the empty rest of the row
            for (int i = 0; i < repeat; ++i) cells.push_back(cell);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The shell's "command -v" exits with 0 only when it finds the program.
bool spreadsheet_available() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

std::optional<std::string> csv_as_spreadsheet(const fs::path& csv, const fs::path& work) {
    const fs::path out = work / "out";
    // Separator ";", quote '"', UTF-8 (76), from line 1, Russian locale (1049) for the decimal commas.
    const std::string command = "soffice --headless -env:UserInstallation=file://" + (work / "lo").string() +
                                " --infilter=CSV:59,34,76,1,,1049 --convert-to fods --outdir '" +
                                out.string() + "' '" + csv.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    // The converter keeps the base name, so "a.csv" becomes "out/a.fods".
    return read_file(out / (csv.stem().string() + ".fods"));
}

}  // namespace dudovevo
