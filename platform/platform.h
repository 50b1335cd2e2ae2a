// The game library: every operation the game calls, and nothing more.
// Two backends implement it: the SDL2 one the game ships with, and a
// headless one for tests (see headless.h).
//
// Conventions the game relies on:
//  - graphic and sound handles are positive integers; -1 means a failed load;
//    drawing or playing a handle the library did not issue (0, -1) does nothing;
//  - file handles are positive; OpenReadFile returns 0 on failure;
//  - key codes are DirectInput set-1 scan codes; code 0 is never held;
//  - game strings are Shift-JIS (code page 932) bytes;
//  - paths are relative to the folder holding the executable, with '\' as
//    the separator ("media\chara\yusya.png").
#pragma once

// Start-up and shut-down.
int LibInit();                              // 0 on success, -1 on failure
int LibEnd();
int ChangeWindowMode(int windowed);         // 1 = window; only records the choice
int SetWindowCaption(const char* text);
int ProcessMessage();                       // 0 normally, -1 once the window is closed
void ShowMessageBox(const char* caption, const char* text);  // modal; both Shift-JIS

// Time and keyboard.
int GetMilliseconds(int unused = 0);        // system millisecond timer
int IsKeyDown(int scanCode);                // 1 while held, else 0

// Screens and images.
int SetDrawTarget(int target);              // -2 = the back screen
int ClearScreen();
int PresentBackScreen();
int LoadImageHandle(const char* path, int flag);
int LoadImageStrip(const char* path, int count, int across, int down,
                   int width, int height, int* handles, int flag);
int DrawImage(int x, int y, int handle, int transparent);
int DrawImageRotated(int x, int y, double scale, double angle, int handle,
                     int transparent, int mirror);
int SetDrawTint(int red, int green, int blue);
unsigned int MakeColor(int red, int green, int blue);
int DrawRect(int x1, int y1, int x2, int y2, unsigned int color, int filled);

// Text with the default font.
int SetFontPixelSize(int size);
int SetFontWeight(int weight);
int SetFontStyle(int style);                // 1 = edged glyphs
int MeasureTextWidth(const char* text, int byteCount, int flag);
int DrawTextAt(int x, int y, const char* text, unsigned int color,
               unsigned int edgeColor);
int DrawTextFormatted(int x, int y, unsigned int color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Sounds.
int LoadSoundHandle(const char* path, int buffers, int volume);
int PlaySoundHandle(int handle, int type, int restart);  // type 1 once, 3 loop
int StopSoundHandle(int handle);

// Text files.
int OpenReadFile(const char* path, int flag);
int ReadFileLine(char* buffer, int size, int handle);
int IsReadFileAtEnd(int handle);
int CloseReadFile(int handle);
