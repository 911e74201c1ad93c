#pragma once

// The table that 'show' prints of a profile: every key with its caption and, per layer, its mode and what it
// does; then the catalogues, the keys' macros and emulations, and the backlight colours.

#include <cstdio>
#include <string>
#include <vector>

class CAppData;
class CItemList;

class CProfileTable
{
public:
    CProfileTable(const CAppData& data, std::FILE* out) : data(data), out(out) {}

    // Prints the whole table to out.
    void print();

private:
    void printKeyTable();
    // mode: the KeyMode whose contents the catalogue holds (Combo, Macro or Emulation).
    void printCatalogue(const char* title, const CItemList& catalogue, int mode);
    void printKeyContents();
    void printColours();
    // Rows as columns padded to their widest cell; the first column (the key number) aligned right.
    void printRows(std::vector<std::vector<std::string>> rows);
    // What the key does on the layer, in the information box's words with the key dialog's names (keyAssignmentText).
    std::string assignmentText(int key, int layer) const;

    const CAppData& data;
    std::FILE* out;
};
