#pragma once
// The pages of the main window, as the program installs them; tests build the same window.

class TfrmMenu_UTC;

void installClubPages(TfrmMenu_UTC& window);
