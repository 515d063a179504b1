// help-to-man HELP NAME VERSION DATE OUT [SEE_ALSO...]: writes the manual page (section 1) of the
// program NAME from the text that its --help printed into the file HELP, so that the page and
// the usage never disagree. The usage texts share one layout:
//
//   Usage: NAME ARGUMENTS          the synopsis, with more forms on lines indented to match
//          NAME ARGUMENTS          (a line indented further goes on with the form above)
//   One-line summary.              the page's NAME line
//                                  paragraphs of the description
//   Heading:                       a section (Options:, Files:, Exit status:), whose lines
//     TERM   text                  "  TERM  text" are tagged paragraphs, deeper lines go on
//          more text               with the text before, and lines at the margin are plain
//                                  paragraphs
//
// Status 0 when the page is written, 1 when a file cannot be read or written, 2 for a help
// text of another layout.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/standard_streams.h"

namespace {

enum class Block { none, tagged, plain };

struct ManPage {
    std::string name;
    std::string text;
    Block block = Block::none; // what the text written since the last break belongs to
};
ManPage page;

bool read_lines(const char* path, std::vector<std::string>& lines) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "help-to-man: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::string line;
    int c = 0;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) lines.push_back(line);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) std::fprintf(stderr, "help-to-man: cannot read %s\n", path);
    return !failed;
}

size_t indent_of(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text as roff reads it: backslashes and minus signs escaped, and no line that begins with a
// control character.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out.push_back(c);
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

void macro(const std::string& line) {
    page.text += line + "\n";
}

void text_line(const std::string& line) {
    page.text += roff(trimmed(line)) + "\n";
}

bool is_heading(const std::string& line) {
    if (line.size() < 2 || line.back() != ':' || line[0] < 'A' || line[0] > 'Z') return false;
    for (char c : line.substr(0, line.size() - 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ')) return false;
    return true;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "  TERM   text": the term ends at the first run of two spaces.
bool split_tagged(const std::string& line, std::string& term, std::string& text) {
    if (indent_of(line) != 2) return false;
    const size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) return false;
    term = line.substr(2, gap - 2);
    text = trimmed(line.substr(gap));
    return !term.empty() && !text.empty();
}

// An option's argument ("--dir DIR") in italics, the rest in bold.
std::string term_macro(const std::string& term) {
    const size_t space = term.rfind(' ');
    bool argument = term[0] == '-' && space != std::string::npos && space + 1 < term.size();
    for (size_t i = space + 1; argument && i < term.size(); ++i)
        argument = term[i] >= 'A' && term[i] <= 'Z';
    if (!argument) return ".B " + roff(term);
    return ".BI \"" + roff(term.substr(0, space + 1)) + "\" " + term.substr(space + 1);
}

void write_section_line(const std::string& line) {
    std::string term;
    std::string text;
    if (split_tagged(line, term, text)) {
        macro(".TP");
        macro(term_macro(term));
        text_line(text);
        page.block = Block::tagged;
    } else if (indent_of(line) > 2 && page.block == Block::tagged) {
        text_line(line); // goes on with the tagged text above
    } else {
        if (page.block != Block::plain) macro(".PP");
        text_line(line);
        page.block = Block::plain;
    }
}

bool convert(const std::vector<std::string>& lines, const std::string& version,
             const std::string& date, const std::vector<std::string>& seeAlso) {
    const std::string usagePrefix = "Usage: " + page.name + " ";
    if (lines.size() < 2 || lines[0].rfind(usagePrefix, 0) != 0) {
        std::fprintf(stderr, "help-to-man: the help text does not begin with \"%s\"\n",
                     usagePrefix.c_str());
        return false;
    }
    macro(".TH " + upper(page.name) + " 1 \"" + date + "\" \"vapora " + version +
          "\" \"User Commands\"");

    size_t at = 0;
    std::vector<std::string> synopsis;
    synopsis.push_back(lines[at++].substr(usagePrefix.size()));
    // Another form begins with the name under the first; a line indented further goes on
    // with the form above.
    const std::string formIndent(std::strlen("Usage: "), ' ');
    for (; at < lines.size() && lines[at].rfind(formIndent, 0) == 0; ++at) {
        if (lines[at].rfind(formIndent + page.name + " ", 0) == 0)
            synopsis.push_back(lines[at].substr(formIndent.size() + page.name.size() + 1));
        else
            synopsis.back() += " " + trimmed(lines[at]);
    }
    if (at >= lines.size() || trimmed(lines[at]).empty()) {
        std::fprintf(stderr, "help-to-man: no summary line after the usage\n");
        return false;
    }
    std::string summary = trimmed(lines[at++]);
    if (summary.back() == '.') summary.pop_back();
    if (summary[0] >= 'A' && summary[0] <= 'Z' && !(summary[1] >= 'A' && summary[1] <= 'Z'))
        summary[0] = static_cast<char>(summary[0] - 'A' + 'a');

    macro(".SH NAME");
    text_line(page.name + " - " + summary);
    macro(".SH SYNOPSIS");
    for (size_t i = 0; i < synopsis.size(); ++i) {
        if (i > 0) macro(".br");
        macro(".B " + roff(page.name));
        text_line(synopsis[i]);
    }
    macro(".SH DESCRIPTION");
    text_line(lines[at - 1]);
    page.block = Block::plain;
    bool inSection = false;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (trimmed(line).empty()) {
            page.block = Block::none; // the next text begins a paragraph
            inSection = false;
        } else if (is_heading(line) && page.block == Block::none) {
            macro(".SH " + upper(line.substr(0, line.size() - 1)));
            inSection = true;
        } else if (inSection) {
            write_section_line(line);
        } else {
            if (page.block == Block::none) macro(".PP");
            text_line(line);
            page.block = Block::plain;
        }
    }
    if (!seeAlso.empty()) {
        macro(".SH SEE ALSO");
        std::string list;
        for (size_t i = 0; i < seeAlso.size(); ++i)
            list += "\\fB" + roff(seeAlso[i]) + "\\fR(1)" + (i + 1 < seeAlso.size() ? ",\n" : "\n");
        page.text += list;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    standard_streams_open();
    if (argc < 6) {
        std::fprintf(stderr, "usage: help-to-man HELP NAME VERSION DATE OUT [SEE_ALSO...]\n");
        return 2;
    }
    std::vector<std::string> lines;
    if (!read_lines(argv[1], lines)) return 1;
    page.name = argv[2];
    std::vector<std::string> seeAlso;
    for (int i = 6; i < argc; ++i)
        if (page.name != argv[i]) seeAlso.push_back(argv[i]);
    if (!convert(lines, argv[3], argv[4], seeAlso)) return 2;

    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out) {
        std::fprintf(stderr, "help-to-man: cannot create %s: %s\n", argv[5], std::strerror(errno));
        return 1;
    }
    const bool written = std::fwrite(page.text.data(), 1, page.text.size(), out) ==
                         page.text.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "help-to-man: cannot write %s\n", argv[5]);
        std::remove(argv[5]);
        return 1;
    }
    return 0;
}
