// The XML engine and profile files against pugixml, tinyxml2 and libxml2: parsing a 50 MB profile held in
// memory, loading it from a UTF-8 file, importing it into a model, and building and saving the largest
// profile the program can hold.

#include "Profile.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <pugixml.hpp>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kSteps[] = {
    "Left Ctrl  \xE2\x86\x93\xE2\x86\x93", "[30 ms]", "A  \xE2\x86\x93\xE2\x86\x93",         "[120 ms]",
    "A  \xE2\x86\x91\xE2\x86\x91",         "[30 ms]", "Left Ctrl  \xE2\x86\x91\xE2\x86\x91", "[1000 ms]"};

CItemList makeMacro(int steps)
{
    CItemList macro(7);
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
            catalogue->append(u"New Macro " + DecodeText(65001, std::to_string(e)));
            catalogue->setChild(e - catalogue->ViewStartAt, macro);
        }
    }
    for (int row = 1; row < LIGHT_ROWS; ++row)
        model->lightValues[row][0] = model->lightValues[row][1] = model->lightValues[row][2] = row * 3;
    for (int slot = 2; slot < KEY_SLOTS; ++slot) {
        model->Mode[slot] = 3;
        model->ComboKey[slot] = macro;
    }
    return model;
}

// The 50 MB document: every key a 1,600-step macro and 17 such macros in each catalogue.
struct Corpus
{
    std::u16string text;
    std::string utf8;
    std::string path;

    Corpus()
    {
        const auto model = makeModel(1600, 17);
        CXmlDocument document;
        writeProfile(*model, document);
        text = document.GetText();
        utf8 = EncodeText(65001, text, nullptr);
        path = "/tmp/orvo-profile-bench-" + std::to_string(getpid()) + ".prf";
        std::ofstream(path, std::ios::binary).write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    }
    ~Corpus() { std::remove(path.c_str()); }
};

const Corpus& corpus()
{
    static const Corpus instance;
    return instance;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().utf8.size()));
}

// ---- Parsing the document held in memory; each library gets it in the form it works in.

void BM_ParseOrvo(benchmark::State& state)
{
    const std::u16string& text = corpus().text;
    for (auto _ : state) {
        CXmlDocument document(text);
        benchmark::DoNotOptimize(document.ElementCount());
    }
    setBytes(state);
}

void BM_ParsePugixml(benchmark::State& state)
{
    const std::string& utf8 = corpus().utf8;
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(utf8.data(), utf8.size()).status);
    }
    setBytes(state);
}

void BM_ParseTinyxml2(benchmark::State& state)
{
    const std::string& utf8 = corpus().utf8;
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        benchmark::DoNotOptimize(document.Parse(utf8.data(), utf8.size()));
    }
    setBytes(state);
}

void BM_ParseLibxml2(benchmark::State& state)
{
    const std::string& utf8 = corpus().utf8;
    for (auto _ : state) {
        xmlDocPtr document =
            xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "profile.prf", nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
    setBytes(state);
}

// ---- Loading the UTF-8 file.

void BM_LoadFileOrvo(benchmark::State& state)
{
    const std::filesystem::path path = corpus().path;
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(path));
    }
    setBytes(state);
}

void BM_LoadFilePugixml(benchmark::State& state)
{
    const std::string& path = corpus().path;
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(path.c_str()).status);
    }
    setBytes(state);
}

// ---- Importing it into a model.

void BM_LoadProfileOrvo(benchmark::State& state)
{
    const std::filesystem::path path = corpus().path;
    auto model = std::make_unique<CAppData>();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadProfile(*model, path).status);
    setBytes(state);
}

// The same import written on pugixml's tree.
void pugiList(const pugi::xml_node& parent, CItemList& list)
{
    list.clear();
    const pugi::xml_node node = parent.child("List");
    if (!node)
        return;
    list.SizeOfView = node.attribute("SizeOfView").as_int();
    list.ViewStartAt = node.attribute("ViewStartAt").as_int();
    list.CursorPos = node.attribute("CursorPos").as_int();
    list.Cycles = node.attribute("Cycles").as_int();
    list.IsAutoInterval = node.attribute("IsAutoInterval").as_int() != 0;
    list.Delay = static_cast<std::uint32_t>(node.attribute("Delay").as_int());
    list.PlayMode = node.attribute("PlayMode").as_int();
    for (const pugi::xml_node x : node.children("x")) {
        const int index = x.attribute("ID").as_int();
        if (index < 0 || index >= static_cast<int>(PROFILE_MAX_LIST_ITEMS))
            continue;
        list.growTo(static_cast<std::size_t>(index) + 1);
        CItemList child(list.SizeOfView);
        pugiList(x, child);
        list.replaceAt(static_cast<std::size_t>(index), DecodeText(65001, x.attribute("t1").value()), child);
    }
}

bool pugiLoadProfile(CAppData& model, const char* path)
{
    pugi::xml_document document;
    if (!document.load_file(path))
        return false;
    const pugi::xml_node root = document.child("Orvo");
    if (!root)
        return false;
    pugiList(root.child("PredefinedCombo"), model.PredefinedCombo);
    pugiList(root.child("PredefinedMacro"), model.PredefinedMacro);
    pugiList(root.child("PredefinedEmu"), model.PredefinedEmu);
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
        if (id < 1 || id > KEY_COUNT || layer < 0 || layer > 1)
            continue;
        const int slot = keySlot(id, layer);
        model.Mode[slot] = key.attribute("Mode").as_int();
        model.HWCode[slot] = key.attribute("HWCode").as_int();
        pugiList(key.child("ComboKey"), model.ComboKey[slot]);
    }
    return true;
}

void BM_LoadProfilePugixml(benchmark::State& state)
{
    const std::string& path = corpus().path;
    auto model = std::make_unique<CAppData>();
    for (auto _ : state)
        benchmark::DoNotOptimize(pugiLoadProfile(*model, path.c_str()));
    setBytes(state);
}

// ---- Building and saving the largest profile; the argument is the macro length (1,600 is the largest the
// program makes, 3,200 doubles the document).

long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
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

void BM_SaveProfileOrvo(benchmark::State& state)
{
    const auto model = makeModel(static_cast<int>(state.range(0)), 100);
    const std::string path = corpus().path + ".out";
    double peakMB = 0;
    double textMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = residentKiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        CXmlDocument document;
        writeProfile(*model, document);
        benchmark::DoNotOptimize(document.SaveFile(path));
        state.PauseTiming();
        peakMB = static_cast<double>(residentKiB("VmHWM:") - before) / 1024;
        textMB = static_cast<double>(document.GetText().size() * 2) / 1e6;
        state.ResumeTiming();
    }
    state.counters["text_MB"] = textMB;
    state.counters["peak_MB"] = peakMB;
    std::remove(path.c_str());
}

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
        x.append_attribute("t1") = EncodeText(65001, list.itemTexts()[i], nullptr).c_str();
        pugiSaveList(x, list.childLists()[i]);
    }
}

void BM_SaveProfilePugixml(benchmark::State& state)
{
    const auto model = makeModel(static_cast<int>(state.range(0)), 100);
    const std::string path = corpus().path + ".pugi";
    double peakMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = residentKiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = document.append_child("Orvo");
        pugiSaveList(root.append_child("PredefinedCombo"), model->PredefinedCombo);
        pugiSaveList(root.append_child("PredefinedMacro"), model->PredefinedMacro);
        pugiSaveList(root.append_child("PredefinedEmu"), model->PredefinedEmu);
        pugi::xml_node light = root.append_child("BackgroundLightSettings");
        for (int area = 1; area <= KEY_COUNT; ++area) {
            pugi::xml_node row = light.append_child("AREA");
            row.append_attribute("ID") = area;
            row.append_attribute("Red") = model->lightValues[area][0];
            row.append_attribute("Green") = model->lightValues[area][1];
            row.append_attribute("Blue") = model->lightValues[area][2];
        }
        pugi::xml_node settings = root.append_child("CurrentSettings");
        for (int key = 1; key <= KEY_COUNT; ++key) {
            for (int layer = 0; layer < LAYER_COUNT; ++layer) {
                pugi::xml_node node = settings.append_child("KEY");
                node.append_attribute("ID") = key;
                node.append_attribute("Level") = layer;
                node.append_attribute("Mode") = model->Mode[keySlot(key, layer)];
                node.append_attribute("HWCode") = model->HWCode[keySlot(key, layer)];
                pugiSaveList(node.append_child("ComboKey"), model->ComboKey[keySlot(key, layer)]);
            }
        }
        benchmark::DoNotOptimize(document.save_file(path.c_str(), "", pugi::format_indent));
        state.PauseTiming();
        peakMB = static_cast<double>(residentKiB("VmHWM:") - before) / 1024;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMB;
    std::remove(path.c_str());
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
BENCHMARK(BM_SaveProfileOrvo)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProfilePugixml)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
