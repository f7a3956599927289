// The shipped guide holds together: every link of an installed page reaches an installed file, every file is what its name says.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string data(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    return in ? data : std::string();
}

struct GuideFile {
    std::string item;
    std::string path;  // inside the guide, with '/' between folder and file
};

// `NAME RCDATA "file"` or `NAME RCDATA "folder\file"`; parsed here on its own so that this test
// does not lean on the installer's parser, which it is meant to back up.
std::optional<GuideFile> ParseManifestLine(std::string_view line) {
    const std::string_view middle = " RCDATA \"";
    const auto space = line.find(' ');
    if (space == std::string_view::npos || line.substr(space, middle.size()) != middle || line.back() != '"')
        return std::nullopt;
    GuideFile file{std::string(line.substr(0, space)), std::string(line.substr(space + middle.size()))};
    file.path.pop_back();
    const auto slash = file.path.find('\\');
    if (slash != std::string::npos) file.path[slash] = '/';
    if (file.item.empty() || file.path.empty() || file.path.find('\\') != std::string::npos) return std::nullopt;
    return file;
}

// Every line must end in CR LF, the last one too; a line that does not parse is reported as an error.
std::vector<GuideFile> ReadManifest(const std::string& text, std::vector<std::string>& errors) {
    std::vector<GuideFile> files;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find("\r\n", at);
        if (end == std::string::npos) {
            errors.push_back("last line without CR LF: " + text.substr(at));
            break;
        }
        const std::string line = text.substr(at, end - at);
        if (auto file = ParseManifestLine(line))
            files.push_back(*file);
        else
            errors.push_back("bad line: " + line);
        at = end + 2;
    }
    return files;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A full setup writes every line except the manifest itself and the files whose name starts with "_".
bool Installed(const GuideFile& file) {
    return file.item != "FILES" && FileNameOf(file.path).rfind('_', 0) != 0;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Shift-JIS lead bytes: the byte after one is the second half of a character, never markup.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool AttributeAt(std::string_view html, std::size_t at, std::string_view name) {
    if (at + name.size() > html.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(html[at + i])) != name[i]) return false;
    return true;
}

// The values of href= and src= attributes, walking the page character by character so that the
// second byte of a Japanese character is never taken for the start of an attribute.
std::vector<std::string> LinkValues(std::string_view html) {
    std::vector<std::string> values;
    bool afterSpace = false;  // whether the previous character (not byte) was white space
    std::size_t i = 0;
    while (i < html.size()) {
        if (IsLeadByte(static_cast<unsigned char>(html[i]))) {
            i += 2;
            afterSpace = false;
            continue;
        }
        if (afterSpace) {
            for (std::string_view name : {"href", "src"}) {
                if (!AttributeAt(html, i, name)) continue;
                std::size_t j = i + name.size();
                while (j < html.size() && IsSpace(html[j])) ++j;
                if (j >= html.size() || html[j] != '=') continue;
                ++j;
                while (j < html.size() && IsSpace(html[j])) ++j;
                std::string value;
                if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
                    const char quote = html[j++];
                    while (j < html.size() && html[j] != quote) value += html[j++];
                } else {
                    while (j < html.size() && !IsSpace(html[j]) && html[j] != '>') value += html[j++];
                }
                values.push_back(value);
                i = j;
                break;
            }
        }
        afterSpace = i < html.size() && IsSpace(html[i]);
        ++i;
    }
    return values;
}

// Links that leave the guide (a scheme such as http: or mailto:, or //host) or only move within a page.
bool StaysInGuide(const std::string& link) {
    if (link.empty() || link[0] == '#' || link.rfind("//", 0) == 0) return false;
    const auto colon = link.find(':');
    if (colon == std::string::npos || colon == 0) return true;
    if (!std::isalpha(static_cast<unsigned char>(link[0]))) return true;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = link[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return true;
    }
    return false;
}

std::vector<std::string> SplitAtSlashes(const std::string& s) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (std::size_t end; (end = s.find('/', start)) != std::string::npos; start = end + 1)
        steps.push_back(s.substr(start, end - start));
    steps.push_back(s.substr(start));
    return steps;
}

// The guide path a relative link reaches from a page in folder ("" at the top): "../" and "./" resolved,
// fragment and query dropped. Nothing when the link climbs above the guide, starts at a root, has an
// empty step ("a//b") or names a folder ("sub/"): none of these reach a file of the installed tree.
std::optional<std::string> Resolve(const std::string& folder, std::string link) {
    link = link.substr(0, link.find_first_of("#?"));
    if (link.empty() || link[0] == '/') return std::nullopt;
    std::vector<std::string> steps = folder.empty() ? std::vector<std::string>() : SplitAtSlashes(folder);
    for (const auto& step : SplitAtSlashes(link)) {
        if (step.empty()) return std::nullopt;
        if (step == "..") {
            if (steps.empty()) return std::nullopt;
            steps.pop_back();
        } else if (step != ".") {
            steps.push_back(step);
        }
    }
    std::string out;
    for (const auto& step : steps) out += (out.empty() ? "" : "/") + step;
    return out;
}

bool StartsWithBytes(const std::string& data, std::string_view magic) { return data.compare(0, magic.size(), magic) == 0; }

bool ContainsNoCase(const std::string& text, std::string_view needle) {
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (AttributeAt(text, i, needle)) return true;
    return false;
}

// Why a file is not what its name says, or empty when it is.
std::string KindProblem(const std::string& path, const std::string& data) {
    if (data.empty()) return "missing or empty";
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
        return StartsWithBytes(data, "\xFF\xD8\xFF") ? "" : "not a JPEG";
    if (EndsWith(path, ".gif"))
        return StartsWithBytes(data, "GIF89a") || StartsWithBytes(data, "GIF87a") ? "" : "not a GIF";
    if (EndsWith(path, ".htm") || EndsWith(path, ".html")) {
        if (!ContainsNoCase(data.substr(0, 512), "<html")) return "not an HTML page";
        return ContainsNoCase(data.substr(0, 2048), "charset=shift_jis") ? "" : "page without Shift_JIS charset";
    }
    return "unexpected kind of file";
}

class Guide : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = ReadManifest(ReadWhole(std::string(PAYLOAD_DIR) + "/files.txt"), manifestErrors_);
        for (const auto& file : files_)
            if (Installed(file)) installed_.insert(file.path);
    }
    std::string Read(const std::string& path) const { return ReadWhole(std::string(PAYLOAD_DIR) + "/" + path); }

    std::vector<GuideFile> files_;
    std::vector<std::string> manifestErrors_;
    std::set<std::string> installed_;
};

TEST(GuideLinkValues, FindsHrefAndSrcInEveryQuotingAndCase) {
    const std::string html =
        "<a href=\"a.htm\">x</a> <IMG SRC='b.gif'> <a href = c.jpg>y</a>"
        "<img\nsrc=\"d/e.jpg\" alt=\"1\"> <p data-src=\"no.jpg\">";
    EXPECT_EQ(LinkValues(html), (std::vector<std::string>{"a.htm", "b.gif", "c.jpg", "d/e.jpg"}));
}

TEST(GuideLinkValues, SkipsTheSecondByteOfShiftJisCharacters) {
    // A lead byte always takes the next byte with it, so the space here cannot open an attribute.
    const std::string html = "<p>\x83\x20src=\"hidden.jpg\"</p><img src=\"seen.jpg\">";
    EXPECT_EQ(LinkValues(html), (std::vector<std::string>{"seen.jpg"}));
}

TEST(GuideLinks, TellLinksThatLeaveTheGuide) {
    const struct { const char* link; bool inside; } cases[] = {
        {"index.htm", true},        {"../story01/map01.gif", true}, {"./att01.jpg", true},
        {"#top", false},            {"", false},                    {"http://example.com/", false},
        {"mailto:a@b.example", false}, {"//host/x.htm", false},     {"HTTPS://x", false},
        {"a/b:c.htm", true},
    };
    for (const auto& c : cases) EXPECT_EQ(StaysInGuide(c.link), c.inside) << c.link;
}

TEST(GuideLinks, ResolveRelativeToThePagesFolder) {
    const struct { const char* folder; const char* link; std::optional<std::string> path; } cases[] = {
        {"", "system1/index.htm", "system1/index.htm"},
        {"story01", "map01.gif", "story01/map01.gif"},
        {"story01", "../index.htm", "index.htm"},
        {"story01", "../story02/index.htm#top", "story02/index.htm"},
        {"story01", "./story03.jpg", "story01/story03.jpg"},
        {"monster", "../monster/./m305.jpg?x=1", "monster/m305.jpg"},
        {"story01", "../../index.htm", std::nullopt},
        {"", "../index.htm", std::nullopt},
        {"story01", "/index.htm", std::nullopt},
        {"story01", "a//b.htm", std::nullopt},
        {"story01", "sub/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Resolve(c.folder, c.link), c.path) << c.folder << " + " << c.link;
}

TEST(GuideFileKinds, JudgeByExtensionAndFirstBytes) {
    EXPECT_EQ(KindProblem("a.jpg", std::string("\xFF\xD8\xFF\xE0", 4)), "");
    EXPECT_EQ(KindProblem("a.jpg", "GIF89a"), "not a JPEG");
    EXPECT_EQ(KindProblem("a.gif", "GIF87a.."), "");
    EXPECT_EQ(KindProblem("a.gif", std::string("\xFF\xD8\xFF", 3)), "not a GIF");
    EXPECT_EQ(KindProblem("a.htm", "<HTML><meta content=\"text/html; charset=Shift_JIS\">"), "");
    EXPECT_EQ(KindProblem("a.htm", "<html><meta charset=\"utf-8\">"), "page without Shift_JIS charset");
    EXPECT_EQ(KindProblem("a.htm", "plain text"), "not an HTML page");
    EXPECT_EQ(KindProblem("a.txt", "text"), "unexpected kind of file");
    EXPECT_EQ(KindProblem("a.jpg", ""), "missing or empty");
}

TEST_F(Guide, ManifestReadsAndAFullSetupWrites549Files) {
    EXPECT_TRUE(manifestErrors_.empty()) << manifestErrors_.front();
    ASSERT_FALSE(files_.empty());
    EXPECT_EQ(files_.front().item, "FILES");
    EXPECT_EQ(installed_.size(), 549u);
    EXPECT_EQ(installed_.count("index.htm"), 1u);
    EXPECT_EQ(installed_.count("_index.htm"), 0u);
    EXPECT_EQ(installed_.count("files.txt"), 0u);
}

TEST_F(Guide, StartPageLinksEverySection) {
    std::set<std::string> reached;
    for (const auto& link : LinkValues(Read("index.htm")))
        if (StaysInGuide(link))
            if (auto path = Resolve("", link)) reached.insert(*path);
    std::set<std::string> sections;
    for (const auto& path : installed_)
        if (!FolderOf(path).empty()) sections.insert(FolderOf(path));
    for (const auto& section : sections) EXPECT_EQ(reached.count(section + "/index.htm"), 1u) << section;
}

TEST_F(Guide, EveryLinkOfAnInstalledPageReachesAnInstalledFile) {
    std::vector<std::string> broken;
    std::size_t checked = 0;
    for (const auto& path : installed_) {
        if (!EndsWith(path, ".htm") && !EndsWith(path, ".html")) continue;
        for (const auto& link : LinkValues(Read(path))) {
            if (!StaysInGuide(link)) continue;
            ++checked;
            const auto target = Resolve(FolderOf(path), link);
            if (!target || installed_.count(*target) == 0) broken.push_back(path + " -> " + link);
        }
    }
    EXPECT_GT(checked, installed_.size());  // every page links somewhere; a scan that found nothing proves nothing
    std::string list;
    for (const auto& b : broken) list += "\n  " + b;
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken links:" << list;
}

TEST_F(Guide, EveryInstalledFileIsWhatItsNameSays) {
    std::string list;
    for (const auto& path : installed_) {
        const auto problem = KindProblem(path, Read(path));
        if (!problem.empty()) list += "\n  " + path + ": " + problem;
    }
    EXPECT_TRUE(list.empty()) << list;
}

}  // namespace
