// The headset audio library's interface as its callers see it: the exported names in their order,
// the records it takes and the types of the entry points the program calls.
#pragma once

#include <array>
#include <cstddef>

#include "platform/win/types.h"

namespace ext {

// The library's file name; the stand-in registers itself under it.
inline constexpr const char16_t* kHeadsetAudioLibraryName = u"DLL3S_UsbAudio16xx_x32.dll";

// The array below is declared with this length, so the two must change together. Too many names
// for it fail to compile, but too few compile and leave null pointers at the end, which a loop
// over the array would then meet. Entry numbers count from 1 and indexes from 0:
// DLL3S_PWM_SetConfig_ById is entry 181 at index 180, and the last entry, 238, is at index 237. A
// name put in the middle shifts the number of every entry after it.
inline constexpr std::size_t kHeadsetAudioEntryCount = 238;
// Every exported name, in the order the program resolves them (entry k at index k - 1). Entry 48
// is a second effect-mode entry point that the program never calls.
inline constexpr std::array<const char*, kHeadsetAudioEntryCount> kHeadsetAudioEntryNames = {
    "DLL3S_GetAP_VersionW",                          // 1
    "DLL3S_GetDLL_VersionW",                         // 2
    "DLL3S_CheckDriver",                             // 3
    "DLL3S_CheckDriverEx",                           // 4
    "DLL3S_Search_Present_Device",                   // 5
    "DLL3S_SetActive_Device",                        // 6
    "DLL3S_DumpDevices_Debug",                       // 7
    "DLL3S_SetOnDeviceChangeCallback",               // 8
    "DLL3S_AudioCommand",                            // 9
    "DLL3S_GetEncOnOff",                             // 10
    "DLL3S_SetEncOnOff",                             // 11
    "DLL3S_IsSoundField_Enable",                     // 12
    "DLL3S_SetSoundField_OnOff",                     // 13
    "DLL3S_SetSoundField",                           // 14
    "DLL3S_GetSoundField",                           // 15
    "DLL3S_IsVirtual7ch1_Enable",                    // 16
    "DLL3S_SetVirtual7ch1_OnOff",                    // 17
    "DLL3S_SetVirtual7ch1",                          // 18
    "DLL3S_GetVirtual7ch1",                          // 19
    "DLL3S_SetVirtual7ch1_Parameters",               // 20
    "DLL3S_GetVirtual7ch1_Parameters",               // 21
    "DLL3S_IsEcho_Enable",                           // 22
    "DLL3S_SetEcho_OnOff",                           // 23
    "DLL3S_SetEcho",                                 // 24
    "DLL3S_GetEcho",                                 // 25
    "DLL3S_SetEcho_Parameters",                      // 26
    "DLL3S_GetEcho_Parameters",                      // 27
    "DLL3S_IsEnc_Enable",                            // 28
    "DLL3S_SetEnc_OnOff",                            // 29
    "DLL3S_SetEnc",                                  // 30
    "DLL3S_GetEnc",                                  // 31
    "DLL3S_SetEnc_Parameters",                       // 32
    "DLL3S_GetEnc_Parameters",                       // 33
    "DLL3S_IsDRC_Enable",                            // 34
    "DLL3S_SetDRC_OnOff",                            // 35
    "DLL3S_SetDRC",                                  // 36
    "DLL3S_GetDRC",                                  // 37
    "DLL3S_SetDRC_Parameters",                       // 38
    "DLL3S_GetDRC_Parameters",                       // 39
    "DLL3S_IsNoiseClean_Enable",                     // 40
    "DLL3S_SetNoiseClean_OnOff",                     // 41
    "DLL3S_SetNoiseClean",                           // 42
    "DLL3S_GetNoiseClean",                           // 43
    "DLL3S_SetNoiseClean_Parameters",                // 44
    "DLL3S_GetNoiseClean_Parameters",                // 45
    "DLL3S_SetEffect_Mode",                          // 46
    "DLL3S_GetEffect_Mode",                          // 47
    "DLL3S_SetEffect_Mode_Ex",                       // 48
    "DLL3S_SetMicMute",                              // 49
    "DLL3S_GetMicMute",                              // 50
    "DLL3S_SetMicBoost",                             // 51
    "DLL3S_GetMicBoost",                             // 52
    "DLL3S_SetMicVolume",                            // 53
    "DLL3S_GetMicVolume",                            // 54
    "DLL3S_SpeakerVolumeKey",                        // 55
    "DLL3S_GetSpeakerMasterVolume",                  // 56
    "DLL3S_SetSpeakerMasterVolume",                  // 57
    "DLL3S_GetSpeakerChannelVolume",                 // 58
    "DLL3S_SetSpeakerChannelVolume",                 // 59
    "DLL3S_GetSpeakerMasterVolumeMute",              // 60
    "DLL3S_SetSpeakerMasterVolumeMute",              // 61
    "DLL3S_UsbHidSlave_SetRegisterData_Ex",          // 62
    "DLL3S_UsbHidSlave_GetRegisterData_Ex",          // 63
    "DLL3S_UsbHidSlave_WriteI2C_Ex",                 // 64
    "DLL3S_UsbHidSlave_ReadI2C_Ex",                  // 65
    "DLL3S_UsbHidSlave_SetRGB_Color_Ex",             // 66
    "DLL3S_UsbHidSlave_SetRGB_Mode_Ex",              // 67
    "DLL3S_UsbHidSlave_SetRGB_Brightness_Ex",        // 68
    "DLL3S_UsbHidSlave_SetRGB_Step_Ex",              // 69
    "DLL3S_UsbHidSlave_SetRGB_SingleColor_Ex",       // 70
    "DLL3S_UsbHidSlave_StoreOrClearRGB_Color_Ex",    // 71
    "DLL3S_UsbHidSlave_GetDataFromMCU_Ex",           // 72
    "DLL3S_UsbHidSlave_SetDataToMCU_Ex",             // 73
    "DLL3S_UsbHidSlave_GetFanSpeed_Ex",              // 74
    "DLL3S_UsbHidSlave_GetFanVoltage_Ex",            // 75
    "DLL3S_UsbHidSlave_GetFanCurrent_Ex",            // 76
    "DLL3S_UsbHidSlave_SetFanOrMotor_Ex",            // 77
    "DLL3S_UsbHidSlave_GetManufacturerID_Ex",        // 78
    "DLL3S_UsbHidSlave_GetFirmwareVersion_Ex",       // 79
    "DLL3S_GetInputReportLength",                    // 80
    "DLL3S_GetOutputReportLength",                   // 81
    "DLL3S_GetReportType",                           // 82
    "DLL3S_SetOutputReport",                         // 83
    "DLL3S_GetInputReport",                          // 84
    "DLL3S_ReadChipId",                              // 85
    "DLL3S_ReadEfuse",                               // 86
    "DLL3S_SetScanTime",                             // 87
    "DLL3S_ScanButton",                              // 88
    "DLL3S_SetGpioMode",                             // 89
    "DLL3S_SetGpioModeEx",                           // 90
    "DLL3S_SetGpio",                                 // 91
    "DLL3S_GetGpio",                                 // 92
    "DLL3S_Write_Register",                          // 93
    "DLL3S_Read_Register",                           // 94
    "DLL3S_Write_I2C",                               // 95
    "DLL3S_Read_I2C",                                // 96
    "DLL3S_WriteI2C_ByMode",                         // 97
    "DLL3S_ReadI2C_ByMode",                          // 98
    "DLL3S_Write_EEPROM",                            // 99
    "DLL3S_Read_EEPROM",                             // 100
    "DLL3S_Config3D",                                // 101
    "DLL3S_Reset3D",                                 // 102
    "DLL3S_Is3D_Enable",                             // 103
    "DLL3S_Set3D_OnOff",                             // 104
    "DLL3S_Set3D",                                   // 105
    "DLL3S_Get3D",                                   // 106
    "DLL3S_ConfigEQ",                                // 107
    "DLL3S_IsEQ_Enable",                             // 108
    "DLL3S_SetEQ_OnOff",                             // 109
    "DLL3S_SetEQ",                                   // 110
    "DLL3S_GetEQ",                                   // 111
    "DLL3S_SetEQ_DB",                                // 112
    "DLL3S_GetEQ_DB",                                // 113
    "DLL3S_GetEQ_GainValueByDB",                     // 114
    "DLL3S_GetEQ_GainValueByGainIndex",              // 115
    "DLL3S_SetRGB_Color",                            // 116
    "DLL3S_SetRGB_Mode",                             // 117
    "DLL3S_SetRGB_Brightness",                       // 118
    "DLL3S_SetRGB_Step",                             // 119
    "DLL3S_SetRGB_SingleColor",                      // 120
    "DLL3S_StoreOrClearRGB_Color",                   // 121
    "DLL3S_GetDataFromMCU",                          // 122
    "DLL3S_SetDataToMCU",                            // 123
    "DLL3S_SetFanOrMotor",                           // 124
    "DLL3S_GetManufacturerID",                       // 125
    "DLL3S_GetFirmwareVersion",                      // 126
    "DLL3S_GetRGB_Color",                            // 127
    "DLL3S_GetRGB_Mode",                             // 128
    "DLL3S_GetRGB_Brightness",                       // 129
    "DLL3S_GetRGB_Step",                             // 130
    "DLL3S_GetRGB_SingleColor",                      // 131
    "DLL3S_ReadChipId_ById",                         // 132
    "DLL3S_ReadEfuse_ById",                          // 133
    "DLL3S_ScanButton_ById",                         // 134
    "DLL3S_SetGpioMode_ById",                        // 135
    "DLL3S_SetGpioModeEx_ById",                      // 136
    "DLL3S_GetGpioMode_ById",                        // 137
    "DLL3S_GetGpioModeEx_ById",                      // 138
    "DLL3S_SetGpio_ById",                            // 139
    "DLL3S_SetGpioEx_ById",                          // 140
    "DLL3S_GetGpio_ById",                            // 141
    "DLL3S_GetGpioEx_ById",                          // 142
    "DLL3S_Write_Register_ById",                     // 143
    "DLL3S_Read_Register_ById",                      // 144
    "DLL3S_WaitI2CReady_ById",                       // 145
    "DLL3S_Write_I2C_ById",                          // 146
    "DLL3S_Read_I2C_ById",                           // 147
    "DLL3S_WriteI2C_ByMode_ById",                    // 148
    "DLL3S_ReadI2C_ByMode_ById",                     // 149
    "DLL3S_Write_EEPROM_ById",                       // 150
    "DLL3S_Read_EEPROM_ById",                        // 151
    "DLL3S_Config3D_ById",                           // 152
    "DLL3S_Reset3D_ById",                            // 153
    "DLL3S_Is3D_Enable_ById",                        // 154
    "DLL3S_Set3D_OnOff_ById",                        // 155
    "DLL3S_Set3D_ById",                              // 156
    "DLL3S_Get3D_ById",                              // 157
    "DLL3S_ConfigEQ_ById",                           // 158
    "DLL3S_IsEQ_Enable_ById",                        // 159
    "DLL3S_SetEQ_OnOff_ById",                        // 160
    "DLL3S_SetEQ_ById",                              // 161
    "DLL3S_GetEQ_ById",                              // 162
    "DLL3S_SetEQ_DB_ById",                           // 163
    "DLL3S_GetEQ_DB_ById",                           // 164
    "DLL3S_SetRGB_Color_ById",                       // 165
    "DLL3S_SetRGB_Mode_ById",                        // 166
    "DLL3S_SetRGB_Brightness_ById",                  // 167
    "DLL3S_SetRGB_Step_ById",                        // 168
    "DLL3S_SetRGB_SingleColor_ById",                 // 169
    "DLL3S_StoreOrClearRGB_Color_ById",              // 170
    "DLL3S_GetDataFromMCU_ById",                     // 171
    "DLL3S_SetDataToMCU_ById",                       // 172
    "DLL3S_SetFanOrMotor_ById",                      // 173
    "DLL3S_GetManufacturerID_ById",                  // 174
    "DLL3S_GetFirmwareVersion_ById",                 // 175
    "DLL3S_GetRGB_Color_ById",                       // 176
    "DLL3S_GetRGB_Mode_ById",                        // 177
    "DLL3S_GetRGB_Brightness_ById",                  // 178
    "DLL3S_GetRGB_Step_ById",                        // 179
    "DLL3S_GetRGB_SingleColor_ById",                 // 180
    "DLL3S_PWM_SetConfig_ById",                      // 181
    "DLL3S_PWM_GetConfig_ById",                      // 182
    "DLL3S_PWM_SetSpeedUnit_ById",                   // 183
    "DLL3S_PWM_GetSpeedUnit_ById",                   // 184
    "DLL3S_PWM_SetLED_ButtonMode_ById",              // 185
    "DLL3S_PWM_GetLED_ButtonMode_ById",              // 186
    "DLL3S_PWM_SetBREATHING_ButtonMode_ById",        // 187
    "DLL3S_PWM_GetBREATHING_ButtonMode_ById",        // 188
    "DLL3S_PWM_SetBREATHING_Duty_ById",              // 189
    "DLL3S_PWM_GetBREATHING_Duty_ById",              // 190
    "DLL3S_PWM_SetBREATHING_Cycle_ById",             // 191
    "DLL3S_PWM_GetBREATHING_Cycle_ById",             // 192
    "DLL3S_PWM_SetBREATHING_Speed_ById",             // 193
    "DLL3S_PWM_GetBREATHING_Speed_ById",             // 194
    "DLL3S_PWM_SetBREATHING_PinOutActiveMode_ById",  // 195
    "DLL3S_PWM_GetBREATHING_PinOutActiveMode_ById",  // 196
    "DLL3S_PWM_SetBREATHING_DataMode_ById",          // 197
    "DLL3S_PWM_GetBREATHING_DataMode_ById",          // 198
    "DLL3S_PWM_SetBREATHING_OnActionMode_ById",      // 199
    "DLL3S_PWM_GetBREATHING_OnActionMode_ById",      // 200
    "DLL3S_PWM_SetBREATHING_OffActionMode_ById",     // 201
    "DLL3S_PWM_GetBREATHING_OffActionMode_ById",     // 202
    "DLL3S_PWM_SetBREATHING_ActionMode_ById",        // 203
    "DLL3S_PWM_GetBREATHING_ActionMode_ById",        // 204
    "DLL3S_PWM_SetRGB_ButtonMode_ById",              // 205
    "DLL3S_PWM_GetRGB_ButtonMode_ById",              // 206
    "DLL3S_PWM_SetRGB_Period_ById",                  // 207
    "DLL3S_PWM_GetRGB_Period_ById",                  // 208
    "DLL3S_PWM_SetRGB_Brightness_ById",              // 209
    "DLL3S_PWM_GetRGB_Brightness_ById",              // 210
    "DLL3S_PWM_SetRGB_Cycle_ById",                   // 211
    "DLL3S_PWM_GetRGB_Cycle_ById",                   // 212
    "DLL3S_PWM_SetRGB_Speed_ById",                   // 213
    "DLL3S_PWM_GetRGB_Speed_ById",                   // 214
    "DLL3S_PWM_SetRGB_PinOutActiveMode_ById",        // 215
    "DLL3S_PWM_GetRGB_PinOutActiveMode_ById",        // 216
    "DLL3S_PWM_SetRGB_DataMode_ById",                // 217
    "DLL3S_PWM_GetRGB_DataMode_ById",                // 218
    "DLL3S_PWM_SetRGB_OnActionMode_ById",            // 219
    "DLL3S_PWM_GetRGB_OnActionMode_ById",            // 220
    "DLL3S_PWM_SetRGB_OffActionMode_ById",           // 221
    "DLL3S_PWM_GetRGB_OffActionMode_ById",           // 222
    "DLL3S_PWM_SetRGB_ActionMode_ById",              // 223
    "DLL3S_PWM_GetRGB_ActionMode_ById",              // 224
    "DLL3S_PWM_SetRGB_OnColorMode_ById",             // 225
    "DLL3S_PWM_GetRGB_OnColorMode_ById",             // 226
    "DLL3S_PWM_SetRGB_OffColorMode_ById",            // 227
    "DLL3S_PWM_GetRGB_OffColorMode_ById",            // 228
    "DLL3S_PWM_SetRGB_ColorMode_ById",               // 229
    "DLL3S_PWM_GetRGB_ColorMode_ById",               // 230
    "DLL3S_PWM_SetRGB_OnColorSelect_ById",           // 231
    "DLL3S_PWM_GetRGB_OnColorSelect_ById",           // 232
    "DLL3S_PWM_SetRGB_OffColorSelect_ById",          // 233
    "DLL3S_PWM_GetRGB_OffColorSelect_ById",          // 234
    "DLL3S_PWM_SetRGB_ColorSelect_ById",             // 235
    "DLL3S_PWM_GetRGB_ColorSelect_ById",             // 236
    "DLL3S_PWM_SetRGB_Color_ById",                   // 237
    "DLL3S_PWM_GetRGB_Color_ById",                   // 238
};

// The headset the program drives, as the search reports it.
inline constexpr win::WORD kHeadsetVendorId = 0x0C76;
inline constexpr win::WORD kHeadsetProductId = 0x1630;

inline constexpr std::size_t kHeadsetSearchSlots = 128;

// Filled by DLL3S_Search_Present_Device: how many audio devices are present and their ids. The
// count may exceed the slots; only the slots are ever filled.
struct HeadsetSearchRecord {
    win::WORD wCount;
    // Starts at byte 2, right after the count. Index i here and index i in wProductIds describe
    // the same device, so a match must compare both at one index; a vendor id from one slot and a
    // product id from another say nothing about a headset.
    win::WORD wVendorIds[kHeadsetSearchSlots];
    // Starts at byte 258, after the count (2 bytes) and the 128 vendor ids (256 bytes). Slots
    // beyond the devices written keep whatever the caller's memory held, just as in wVendorIds.
    win::WORD wProductIds[kHeadsetSearchSlots];
};
// One count and two arrays of 128 make 257 WORDs of 2 bytes, 514 in all, with no padding because
// every member has the same type. The library writes through a pointer into the caller's memory,
// so both sides must agree on this layout; a shorter record would be written past its end.
static_assert(sizeof(HeadsetSearchRecord) == 514);

// Speaker placement of the virtual 7.1 surround, speakers in the order C, L, LS, LB, RB, RS, SUB,
// R.
struct Virtual7ch1Config {
    // Takes up the first 4 bytes, which puts the distances at byte 4 and the angles at byte 36 of
    // a 68-byte record. It has to stay in place even though it carries nothing, as the library
    // reads the record through a pointer and removing it would shift every float by one position.
    win::DWORD dwReserved;  // stays 0
    // One value for each speaker in the order given above the struct: index 0 is C, index 2 is LS,
    // index 6 is SUB. R comes last, at index 7, and not next to L at index 1, so code that fills
    // left and right in pairs can't just step to the neighbouring index.
    float fDistance[8];
    // Uses the same speaker order as fDistance, so fDistance[i] and fAngle[i] together place one
    // speaker: index 3 of both arrays belongs to LB, and index 4 of both to RB.
    float fAngle[8];
};

// The entry points the program calls. Every "_ById" entry point takes the device id last (the
// program passes 0). Results are the library's own and are not examined.
using PFN_Search_Present_Device = int (*)(HeadsetSearchRecord* record);
using PFN_IntById = int (*)(int value, int id);
using PFN_ById = int (*)(int id);
using PFN_SetRGB_Color_ById = int (*)(int index, int red, int green, int blue, int id);
using PFN_Int = int (*)(int value);
using PFN_IntInt = int (*)(int left, int right);
using PFN_SetVirtual7ch1 = int (*)(const Virtual7ch1Config* config);

}  // namespace ext
