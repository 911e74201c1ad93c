// The XML engine and profile files against pugixml, tinyxml2 and libxml2: parsing a 50 MB profile held in
// memory, loading it from a UTF-8 file, importing it into a model, and building and saving the largest
// profile the program can hold.
//
//     bench_profile [benchmark flags]   each benchmark on its own, as Google Benchmark runs them
//     bench_profile --pairs[=ROUNDS]    each engine/pugixml pair alternating in one run, a table of ratios

#include "Profile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Eight entries repeated in turn by makeMacro, each one the text of one macro step.
const char* const kSteps[] = {
    "Left Ctrl  \xE2\x86\x93\xE2\x86\x93", "[30 ms]", "A  \xE2\x86\x93\xE2\x86\x93",         "[120 ms]",
    "A  \xE2\x86\x91\xE2\x86\x91",         "[30 ms]", "Left Ctrl  \xE2\x86\x91\xE2\x86\x91", "[1000 ms]"};

// Builds one macro list with steps entries and fixed Cycles and PlayMode values, so every
// catalogue entry and key in a model carries identical content and only the step count changes the
// document's size.
CItemList makeMacro(int steps)
{
    // 7 is the same value makeModel gives each catalogue's SizeOfView, and pugiList constructs a
    // child list from its parent's SizeOfView in the same way.
    CItemList macro(7);
    // s % 8 cycles through kSteps, so 1,600 steps repeat the eight entries 200 times.
    for (int s = 0; s < steps; ++s)
        macro.append(DecodeText(65001, kSteps[s % 8]));
    macro.Cycles = 3;
    macro.PlayMode = 1;
    return macro;
}

// Every key on both layers a macro of steps steps, each catalogue entries such macros.
std::unique_ptr<CAppData> makeModel(int steps, int entries)
{
    auto model = std::make_unique<CAppData>();
    const CItemList macro = makeMacro(steps);
    CItemList* catalogues[] = {&model->PredefinedCombo, &model->PredefinedMacro, &model->PredefinedEmu};
    for (CItemList* catalogue : catalogues) {
        catalogue->SizeOfView = 7;
        for (int e = 0; e < entries; ++e) {
            // Entry names are numbered from 0, so 17 entries run from "New Macro 0" to "New Macro
            // 16".
            catalogue->append(u"New Macro " + DecodeText(65001, std::to_string(e)));
            // The entry just appended has index e; setChild is given that index minus ViewStartAt,
            // a position counted from the start of the view.
            catalogue->setChild(e - catalogue->ViewStartAt, macro);
        }
    }
    // Row 0 keeps its default values; every other row gets row * 3 on all three channels, so row 4
    // gets 12, 12, 12.
    for (int row = 1; row < LIGHT_ROWS; ++row)
        model->lightValues[row][0] = model->lightValues[row][1] = model->lightValues[row][2] = row * 3;
    // Slots 0 and 1 keep their defaults; every slot from 2 on gets mode 3 and the same macro.
    for (int slot = 2; slot < KEY_SLOTS; ++slot) {
        model->Mode[slot] = 3;
        model->ComboKey[slot] = macro;
    }
    return model;
}

// The 50 MB document: every key a 1,600-step macro and 17 such macros in each catalogue.
struct Corpus
{
    // The document's text as GetText returns it, which parseOrvo parses directly.
    std::u16string text;
    // The same text passed through EncodeText, the form the other libraries parse and the bytes
    // written to path.
    std::string utf8;
    std::string path;

    Corpus()
    {
        const auto model = makeModel(1600, 17);
        CXmlDocument document;
        writeProfile(*model, document);
        text = document.GetText();
        utf8 = EncodeText(65001, text, nullptr);
        // The process id in the name keeps two runs at once from sharing or deleting each other's
        // file.
        path = "/tmp/orvo-profile-bench-" + std::to_string(getpid()) + ".prf";
        std::ofstream(path, std::ios::binary).write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
        // A profile saved an hour ago, as an import usually finds it: a file written in the last seconds is read a
        // second time, to be sure no write was under way (XmlFile.cpp), which is not what this measures.
        const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        utimensat(AT_FDCWD, path.c_str(), hourAgo, 0);
    }
    // Runs when the function-local static is destroyed at exit, so the file lasts for the whole
    // run.
    ~Corpus() { std::remove(path.c_str()); }
};

// Builds the corpus once, on the first call; runPairs calls it before anything is timed so the
// build is never inside a measurement.
const Corpus& corpus()
{
    static const Corpus instance;
    return instance;
}

// Returns the number after the first line of /proc/self/status that begins with field, or 0 if no
// line matches; atol skips the padding and stops at the unit, so "VmRSS:   123456 kB" gives
// 123456.
long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with a start of 0 only matches at position 0, which makes this a prefix test.
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    }
    return 0;
}

// Resets the peak resident size, so that VmHWM afterwards is the peak of what follows.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// ---- The work of each benchmark, shared by the Google Benchmark runs and the pairs. Each returns the size
// of the text it built in bytes, or 0.

// Parsing the document held in memory; each library gets it in the form it works in.
std::size_t parseOrvo()
{
    // The engine parses the UTF-16 text itself, with no conversion inside the timed work.
    CXmlDocument document(corpus().text);
    // DoNotOptimize keeps the result observable so the compiler cannot drop the parse; the
    // functions that return 0 report no text size.
    benchmark::DoNotOptimize(document.ElementCount());
    return 0;
}

std::size_t parsePugixml()
{
    const std::string& utf8 = corpus().utf8;
    pugi::xml_document document;
    // load_buffer takes an explicit length, so the string needs no terminator.
    benchmark::DoNotOptimize(document.load_buffer(utf8.data(), utf8.size()).status);
    return 0;
}

std::size_t parseTinyxml2()
{
    const std::string& utf8 = corpus().utf8;
    tinyxml2::XMLDocument document;
    benchmark::DoNotOptimize(document.Parse(utf8.data(), utf8.size()));
    return 0;
}

std::size_t parseLibxml2()
{
    const std::string& utf8 = corpus().utf8;
    // XML_PARSE_HUGE lifts libxml2's default limits on node size and nesting depth, which a
    // document with 1,600-step macros can exceed.
    xmlDocPtr document =
        xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "profile.prf", nullptr, XML_PARSE_HUGE);
    benchmark::DoNotOptimize(document);
    // The tree is freed inside the timed work, as the other libraries' documents are freed when
    // they leave scope.
    xmlFreeDoc(document);
    return 0;
}

// Loading the UTF-8 file.
std::size_t loadFileOrvo()
{
    CXmlDocument document;
    benchmark::DoNotOptimize(document.LoadFile(corpus().path));
    return 0;
}

std::size_t loadFilePugixml()
{
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(corpus().path.c_str()).status);
    return 0;
}

// Importing it into a model.
std::size_t loadProfileOrvo(CAppData& model)
{
    // The same model is imported into on every iteration, so each import overwrites the previous
    // one's lists.
    benchmark::DoNotOptimize(loadProfile(model, corpus().path).status);
    return 0;
}

// The same import written on pugixml's tree.
void pugiList(const pugi::xml_node& parent, CItemList& list)
{
    // Clearing first means a parent with no List child leaves an empty list, not the previous
    // contents.
    list.clear();
    const pugi::xml_node node = parent.child("List");
    if (!node)
        return;
    // as_int gives 0 for a missing attribute, so absent settings read as zero.
    list.SizeOfView = node.attribute("SizeOfView").as_int();
    list.ViewStartAt = node.attribute("ViewStartAt").as_int();
    list.CursorPos = node.attribute("CursorPos").as_int();
    list.Cycles = node.attribute("Cycles").as_int();
    list.IsAutoInterval = node.attribute("IsAutoInterval").as_int() != 0;
    list.Delay = static_cast<std::uint32_t>(node.attribute("Delay").as_int());
    list.PlayMode = node.attribute("PlayMode").as_int();
    for (const pugi::xml_node x : node.children("x")) {
        const int index = x.attribute("ID").as_int();
        // IDs outside 0 to PROFILE_MAX_LIST_ITEMS - 1 are skipped instead of growing the list
        // without bound.
        if (index < 0 || index >= static_cast<int>(PROFILE_MAX_LIST_ITEMS))
            continue;
        // Items are placed by ID, not by order, so gaps are filled: an ID of 5 in a list of 2
        // grows it to 6 items.
        list.growTo(static_cast<std::size_t>(index) + 1);
        CItemList child(list.SizeOfView);
        // Each x element may hold its own List, read by recursion into the child before it is
        // stored.
        pugiList(x, child);
        list.replaceAt(static_cast<std::size_t>(index), DecodeText(65001, x.attribute("t1").value()), child);
    }
}

std::size_t loadProfilePugixml(CAppData& model)
{
    pugi::xml_document document;
    // A file that fails to load, or has no Orvo root, leaves the model as it was.
    if (!document.load_file(corpus().path.c_str()))
        return 0;
    const pugi::xml_node root = document.child("Orvo");
    if (!root)
        return 0;
    pugiList(root.child("PredefinedCombo"), model.PredefinedCombo);
    pugiList(root.child("PredefinedMacro"), model.PredefinedMacro);
    pugiList(root.child("PredefinedEmu"), model.PredefinedEmu);
    // Only AREA rows with IDs from 1 to KEY_COUNT are stored; row 0 and others are ignored.
    for (const pugi::xml_node area : root.child("BackgroundLightSettings").children("AREA")) {
        const int row = area.attribute("ID").as_int();
        if (row < 1 || row > KEY_COUNT)
            continue;
        model.lightValues[row][0] = area.attribute("Red").as_int();
        model.lightValues[row][1] = area.attribute("Green").as_int();
        model.lightValues[row][2] = area.attribute("Blue").as_int();
    }
    for (const pugi::xml_node key : root.child("CurrentSettings").children("KEY")) {
        const int id = key.attribute("ID").as_int();
        const int layer = key.attribute("Level").as_int();
        // Only layers 0 and 1 are accepted, each key with its layer mapping to one slot through
        // keySlot.
        if (id < 1 || id > KEY_COUNT || layer < 0 || layer > 1)
            continue;
        const int slot = keySlot(id, layer);
        model.Mode[slot] = key.attribute("Mode").as_int();
        model.HWCode[slot] = key.attribute("HWCode").as_int();
        pugiList(key.child("ComboKey"), model.ComboKey[slot]);
    }
    return 0;
}

// Building and saving a profile.
std::size_t saveProfileOrvo(const CAppData& model, const std::string& path)
{
    CXmlDocument document;
    writeProfile(model, document);
    benchmark::DoNotOptimize(document.SaveFile(path));
    // GetText's UTF-16 units are two bytes each, so a text of 1,000 units reports 2,000 bytes;
    // this is the only save that reports a size.
    return document.GetText().size() * 2;
}

// Writes the same elements and attributes that pugiList reads, with each item's ID equal to its
// index.
void pugiSaveList(pugi::xml_node parent, const CItemList& list)
{
    pugi::xml_node node = parent.append_child("List");
    node.append_attribute("SizeOfView") = list.SizeOfView;
    node.append_attribute("ViewStartAt") = list.ViewStartAt;
    node.append_attribute("CursorPos") = list.CursorPos;
    node.append_attribute("Cycles") = list.Cycles;
    node.append_attribute("IsAutoInterval") = list.IsAutoInterval ? 1 : 0;
    node.append_attribute("Delay") = static_cast<int>(list.Delay);
    node.append_attribute("PlayMode") = list.PlayMode;
    for (std::size_t i = 0; i < list.count(); ++i) {
        pugi::xml_node x = node.append_child("x");
        x.append_attribute("ID") = static_cast<int>(i);
        // The encoded string is a temporary, and the attribute assignment copies it before the
        // statement ends.
        x.append_attribute("t1") = EncodeText(65001, list.itemTexts()[i], nullptr).c_str();
        pugiSaveList(x, list.childLists()[i]);
    }
}

std::size_t saveProfilePugixml(const CAppData& model, const std::string& path)
{
    pugi::xml_document document;
    // The declaration node puts the XML version and encoding at the head of the saved file.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("Orvo");
    pugiSaveList(root.append_child("PredefinedCombo"), model.PredefinedCombo);
    pugiSaveList(root.append_child("PredefinedMacro"), model.PredefinedMacro);
    pugiSaveList(root.append_child("PredefinedEmu"), model.PredefinedEmu);
    pugi::xml_node light = root.append_child("BackgroundLightSettings");
    for (int area = 1; area <= KEY_COUNT; ++area) {
        pugi::xml_node row = light.append_child("AREA");
        row.append_attribute("ID") = area;
        row.append_attribute("Red") = model.lightValues[area][0];
        row.append_attribute("Green") = model.lightValues[area][1];
        row.append_attribute("Blue") = model.lightValues[area][2];
    }
    pugi::xml_node settings = root.append_child("CurrentSettings");
    // Writes KEY_COUNT × LAYER_COUNT KEY elements, every slot including ones with default
    // settings.
    for (int key = 1; key <= KEY_COUNT; ++key) {
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            pugi::xml_node node = settings.append_child("KEY");
            node.append_attribute("ID") = key;
            node.append_attribute("Level") = layer;
            node.append_attribute("Mode") = model.Mode[keySlot(key, layer)];
            node.append_attribute("HWCode") = model.HWCode[keySlot(key, layer)];
            pugiSaveList(node.append_child("ComboKey"), model.ComboKey[keySlot(key, layer)]);
        }
    }
    // An empty indent string with format_indent starts each node on its own line without leading
    // indentation.
    benchmark::DoNotOptimize(document.save_file(path.c_str(), "", pugi::format_indent));
    return 0;
}

// ---- Google Benchmark runs.

void setBytes(benchmark::State& state)
{
    // Throughput is always reported against the encoded corpus size, even for the import
    // benchmarks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().utf8.size()));
}

// The work function is a template argument, so each instantiation calls it directly with no
// indirection.
template <std::size_t (*work)()>
void BM_Corpus(benchmark::State& state)
{
    for (auto _ : state)
        work();
    setBytes(state);
}

template <std::size_t (*work)(CAppData&)>
void BM_Import(benchmark::State& state)
{
    // The model is created once, before timing starts, and reused by every iteration.
    auto model = std::make_unique<CAppData>();
    for (auto _ : state)
        work(*model);
    setBytes(state);
}

// The argument is the macro length: 1,600 is the largest the program makes, 3,200 doubles the document.
// Peak memory is the growth of the resident size while building and saving.
template <std::size_t (*work)(const CAppData&, const std::string&)>
void BM_Save(benchmark::State& state)
{
    // 100 entries in each catalogue, far more than the corpus's 17, with steps set by the
    // benchmark's argument.
    const auto model = makeModel(static_cast<int>(state.range(0)), 100);
    const std::string path = corpus().path + ".out";
    double peakMB = 0;
    double textMB = 0;
    for (auto _ : state) {
        // Reading /proc and resetting the peak are paused so they stay out of the measured time.
        state.PauseTiming();
        const long before = residentKiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        const std::size_t textBytes = work(*model, path);
        state.PauseTiming();
        // Growth from the resident size before to the peak after, in MiB: 200,000 KiB before and
        // 712,000 KiB peak give 500 MiB. Only the last iteration's values reach the counters.
        peakMB = static_cast<double>(residentKiB("VmHWM:") - before) / 1024;
        textMB = static_cast<double>(textBytes) / 1e6;
        state.ResumeTiming();
    }
    // pugixml's save reports 0 bytes, so only the engine's runs get a text_MB counter.
    if (textMB > 0)
        state.counters["text_MB"] = textMB;
    state.counters["peak_MB"] = peakMB;
    std::remove(path.c_str());
}

// Named wrappers give each instantiation its own name for BENCHMARK to register and report.
void BM_ParseOrvo(benchmark::State& state)
{
    BM_Corpus<parseOrvo>(state);
}
void BM_ParsePugixml(benchmark::State& state)
{
    BM_Corpus<parsePugixml>(state);
}
void BM_ParseTinyxml2(benchmark::State& state)
{
    BM_Corpus<parseTinyxml2>(state);
}
void BM_ParseLibxml2(benchmark::State& state)
{
    BM_Corpus<parseLibxml2>(state);
}
void BM_LoadFileOrvo(benchmark::State& state)
{
    BM_Corpus<loadFileOrvo>(state);
}
void BM_LoadFilePugixml(benchmark::State& state)
{
    BM_Corpus<loadFilePugixml>(state);
}
void BM_LoadProfileOrvo(benchmark::State& state)
{
    BM_Import<loadProfileOrvo>(state);
}
void BM_LoadProfilePugixml(benchmark::State& state)
{
    BM_Import<loadProfilePugixml>(state);
}
void BM_SaveProfileOrvo(benchmark::State& state)
{
    BM_Save<saveProfileOrvo>(state);
}
void BM_SaveProfilePugixml(benchmark::State& state)
{
    BM_Save<saveProfilePugixml>(state);
}

// ---- Pairs: the engine and pugixml doing the same work, alternating within one process so that both see
// the same machine load, the same heap and the same page cache. The first round warms up and is not counted.

struct Sample
{
    double cpuMs = 0;
    double wallMs = 0;
    double peakMB = 0;
    std::size_t textBytes = 0;
};

// Process CPU time sums every thread of the process, unlike the wall clock, which also counts time
// spent waiting.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each measurement starts with the heap handed back to the system, as in a program that opens a profile once:
// otherwise whichever side allocates from the heap would run on memory the other had already touched.
Sample measure(const std::function<std::size_t()>& work)
{
    malloc_trim(0);
    Sample sample;
    // The baseline is read before the peak is reset, so the peak counts from the resident size at
    // that moment.
    const long before = residentKiB("VmRSS:");
    resetPeak();
    const double cpuStart = cpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    sample.textBytes = work();
    sample.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    sample.cpuMs = cpuMs() - cpuStart;
    // The growth from the baseline to the highest resident size during the work, in MiB.
    sample.peakMB = static_cast<double>(residentKiB("VmHWM:") - before) / 1024;
    return sample;
}

// Takes its argument by copy so the sort leaves the caller's order alone: {3, 1, 2} gives 2 and
// {4, 1, 3, 2} gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Pair
{
    // The label shown in the first column of the table.
    const char* what;
    std::function<std::size_t()> orvo;
    std::function<std::size_t()> pugixml;
    double timeTarget;   // the most the engine may take, as a share of pugixml's CPU time
    double memoryTarget; // likewise for the peak memory; 0 where none is set
    double textTarget;   // the most the peak memory may be, as a share of the text built; 0 where none is set
};

// Returns the three load averages, or "unknown" if getloadavg returns fewer than three values.
std::string loadAverage()
{
    double load[3] = {};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

// Returns the first "model name" line's value; find(':') + 2 skips the colon and the space after
// it.
std::string cpuModel()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

// Formats a ratio with its limit: 0.63 against 0.7 gives "0.63 (≤ 0.70: met)".
std::string verdict(double ratio, double target)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f (≤ %.2f: %s)", ratio, target, ratio <= target ? "met" : "missed");
    return text;
}

int runPairs(int rounds)
{
    // Taken before the documents are built, so the header shows the load the run started under.
    const std::string loadBefore = loadAverage();
    std::printf("building the documents...\n");
    std::fflush(stdout);
    corpus();
    // Each side imports into its own model, so neither one starts from lists the other has filled.
    auto importOrvo = std::make_unique<CAppData>();
    auto importPugixml = std::make_unique<CAppData>();
    // The largest profile has 1,600-step macros; twice has 3,200 steps, doubling the document.
    const auto largest = makeModel(1600, 100);
    const auto twice = makeModel(3200, 100);
    const std::string out = corpus().path + ".out";
    const Pair pairs[] = {
        {"parse and index the document held in memory", parseOrvo, parsePugixml, 0.7, 0, 0},
        {"load the UTF-8 file (`LoadFile` / `load_file`)", loadFileOrvo, loadFilePugixml, 0.7, 0, 0},
        {"`loadProfile` / the same import on pugixml", [&] { return loadProfileOrvo(*importOrvo); },
         [&] { return loadProfilePugixml(*importPugixml); }, 1, 0, 0},
        {"build and save the largest profile", [&] { return saveProfileOrvo(*largest, out); },
         [&] { return saveProfilePugixml(*largest, out); }, 1, 1, 1.5},
        {"the same, twice the document", [&] { return saveProfileOrvo(*twice, out); },
         [&] { return saveProfilePugixml(*twice, out); }, 1, 1, 1.5},
    };
    // One list of samples per pair for each side, with the same round at the same index in both.
    std::vector<std::vector<Sample>> orvo(std::size(pairs));
    std::vector<std::vector<Sample>> pugixml(std::size(pairs));
    for (int round = 0; round <= rounds; ++round) {
        for (std::size_t p = 0; p < std::size(pairs); ++p) {
            // The order turns every round: neither side always runs on the other's freed memory.
            Sample first;
            Sample second;
            // first always holds the engine's sample and second pugixml's, whichever of them ran
            // first.
            if (round % 2 == 0) {
                first = measure(pairs[p].orvo);
                second = measure(pairs[p].pugixml);
            } else {
                second = measure(pairs[p].pugixml);
                first = measure(pairs[p].orvo);
            }
            // Round 0 is measured but discarded, so rounds counted rounds need rounds + 1 passes.
            if (round > 0) {
                orvo[p].push_back(first);
                pugixml[p].push_back(second);
            }
        }
        std::printf("round %d of %d done\n", round, rounds);
        std::fflush(stdout);
    }
    // The saved output is removed once all rounds are done; the corpus file lasts until exit.
    std::remove(out.c_str());

    std::printf("\n%s, %ld cores online; load average (1, 5, 15 min) %s before, %s after; %d rounds after one "
                "warm-up, medians of CPU time (wall time in brackets) and of peak memory growth\n\n",
                cpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), loadAverage().c_str(), rounds);
    std::printf("| What | time ratio (target) | per-round ratios | memory ratio (target) | Orvo | pugixml |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (std::size_t p = 0; p < std::size(pairs); ++p) {
        // A pointer to member selects which Sample field the median is taken over.
        const auto pick = [](const std::vector<Sample>& samples, double Sample::*field) {
            std::vector<double> values;
            for (const Sample& sample : samples)
                values.push_back(sample.*field);
            return median(values);
        };
        const double orvoCpu = pick(orvo[p], &Sample::cpuMs);
        const double pugixmlCpu = pick(pugixml[p], &Sample::cpuMs);
        const double orvoPeak = pick(orvo[p], &Sample::peakMB);
        const double pugixmlPeak = pick(pugixml[p], &Sample::peakMB);
        double lowest = 1e9;
        double highest = 0;
        // Per-round ratios compare the two sides from the same round, giving the spread shown
        // beside the median.
        for (std::size_t r = 0; r < orvo[p].size(); ++r) {
            const double ratio = orvo[p][r].cpuMs / pugixml[p][r].cpuMs;
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
        // A ratio of medians, not a median of ratios: 100 ms against 160 ms gives 0.625.
        const double timeRatio = orvoCpu / pugixmlCpu;
        const double memoryRatio = orvoPeak / pugixmlPeak;
        allMet = allMet && timeRatio <= pairs[p].timeTarget;
        char cell[128];
        std::snprintf(cell, sizeof(cell), "%.2f", memoryRatio);
        std::string memory = cell;
        // A memory target of 0 prints the bare ratio and leaves it out of allMet.
        if (pairs[p].memoryTarget > 0) {
            memory = verdict(memoryRatio, pairs[p].memoryTarget);
            allMet = allMet && memoryRatio <= pairs[p].memoryTarget;
        }
        std::snprintf(cell, sizeof(cell), "%.0f ms (%.0f), %.0f MiB", orvoCpu, pick(orvo[p], &Sample::wallMs),
                      orvoPeak);
        std::string orvoText = cell;
        if (pairs[p].textTarget > 0) {
            // Text size comes from the first counted round, in MiB; a 300 MiB peak over a 250 MiB
            // text gives 1.2, within a target of 1.5.
            const double textMB = static_cast<double>(orvo[p].front().textBytes) / (1 << 20);
            const double share = orvoPeak / textMB;
            allMet = allMet && share <= pairs[p].textTarget;
            orvoText += ", " + verdict(share, pairs[p].textTarget) + " × the text of " +
                        std::to_string(static_cast<long>(textMB)) + " MiB";
        }
        std::printf("| %s | %s | %.2f to %.2f | %s | %s | %.0f ms (%.0f), %.0f MiB |\n", pairs[p].what,
                    verdict(timeRatio, pairs[p].timeTarget).c_str(), lowest, highest, memory.c_str(), orvoText.c_str(),
                    pugixmlCpu, pick(pugixml[p], &Sample::wallMs), pugixmlPeak);
    }
    std::printf("\nall targets %s\n", allMet ? "met" : "not met");
    // The exit status is 0 only if every time target and every memory and text target that is set
    // was met.
    return allMet ? 0 : 1;
}

} // namespace

BENCHMARK(BM_ParseOrvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTinyxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLibxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFileOrvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilePugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfileOrvo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfilePugixml)->Unit(benchmark::kMillisecond);
// Each Arg runs the benchmark again with that value as state.range(0), the macro length.
BENCHMARK(BM_SaveProfileOrvo)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProfilePugixml)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // --pairs is checked before benchmark::Initialize, which would otherwise report it as an
    // unrecognized flag.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--pairs")
            return runPairs(5);
        // A count of 0 or text that is not a number still runs one counted round.
        if (argument.starts_with("--pairs="))
            return runPairs(std::max(1, std::atoi(argv[i] + std::strlen("--pairs="))));
    }
    benchmark::Initialize(&argc, argv);
    // Any flag Google Benchmark did not consume ends the program with 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
