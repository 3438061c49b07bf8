/*
 * Holds the viewer's words and registers them as the module's string table, which has to happen
 * before the texts are loaded.
 */
#include "pwlister/resource.h"

#include "platform/win32/resources.h"

namespace pwlister {
namespace {

// Ids 0-4 and 5-9 must stay in mode and zone order, because callers add an index to the base id:
// zone 2 reads 5 + 2.
constexpr win32::string_resource string_table[viewer_text_count] = {
    {0, "Mod: jeden hrac:"},
    {1, "Mod: dva hraci - tymova hra"},
    {2, "Mod: dva hraci - soupereni:"},
    {3, "Mod: Sitova hra - tym:"},
    {4, "Mod: Sitova hra - soupereni:"},
    {5, "Na hrade"},
    {6, "V lese"},
    {7, "Podzemi"},
    {8, "Vesnice"},
    {9, "Posledni boj"},
    {10, "Jsi si jist, ze chces zmazat hesla?\nVsechny hesla budou ztraceny!"},
    {11, "Zmazat hesla"},
    {12, "Drevanor - hesla"},
    {13, "Zona"},
    {14, "  Level      Heslo"},
    {15, "<zadne hesla neziskany>"},
};

}  // namespace

void register_viewer_resources(win32::HINSTANCE instance) { win32::register_string_table(instance, string_table); }

}  // namespace pwlister
