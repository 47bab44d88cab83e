#pragma once
// Numbers of the updater's resources and of the controls in its dialog templates.

#include "kernel/win_types.h"

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_UPDATER_DIALOG = 102;

// Strings.
constexpr UINT IDS_ABOUTBOX = 101;

// Icons.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDI_RESTORE = 132;
constexpr UINT IDI_BACKUP = 133;
constexpr UINT IDI_UPDATE = 135;

// Step pictures.
constexpr UINT IDB_CONNECTED = 136;
constexpr UINT IDB_TURN_OFF = 137;
constexpr UINT IDB_HOLD_WRITE = 138;
constexpr UINT IDB_NOT_FOUND = 139;
constexpr UINT IDB_INSTALLING = 140;
constexpr UINT IDB_RESTORE = 143;
constexpr UINT IDB_INSTALLING_ALT = 1007;

// Controls of the main dialog.
constexpr int IDC_STATIC = -1;
constexpr int IDC_FIRMWARE_PATH = 1000;
constexpr int IDC_PROGRESS = 1004;
constexpr int IDC_BACKUP = 1005;
constexpr int IDC_RESTORE = 1006;
constexpr int IDC_PICTURE = 1007;
constexpr int IDC_MIDI_IN = 1008;
constexpr int IDC_MIDI_OUT = 1009;
constexpr int IDC_RESTORE_ICON = 1010;
constexpr int IDC_BACKUP_ICON = 1011;
constexpr int IDC_UPDATE_ICON = 1012;
constexpr int IDC_STATUS = 1014;
constexpr int IDC_CONTINUE = 1015;

// The About entry of the system menu.
constexpr UINT IDM_ABOUTBOX = 0x0010;
