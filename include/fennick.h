/*******************************************************
 Fennick - station library of the printer service tool

 The 35 printer operations of the service tool's device layer as plain C functions, for a
 station host program on the production line.

 Every export is a complete operation: it talks to the printer over the pipes that HandleOpen()
 opened, asks the operator for what it needs in its own dialogs, tells the operator about every
 failure in a message box, and returns. Beyond the results listed below there is no error
 channel to the host: no callback, no errno, no exception.

 LINKING AND LOADING

 Link with -lfennick (pkg-config fennick), or load libfennick.so with dlopen() and look the
 exports up by name; they are exported under their plain names and the library exports nothing
 else. Loading builds the destination table and the library version text "A080"; it touches
 neither the printer nor the settings store.

 CALLING CONVENTION

 The platform's C convention (FENNICK_CALL). A Windows build uses __stdcall with the module
 definition file fennick.def (ordinals 1 to 35 in the byte order of the names).

 THREADS AND ORDER

 Call the exports from one thread, one at a time: the pipes, the buffers below and the dialogs
 are library-wide. Call HandleOpen() once per station cycle, then any number of operations,
 then HandleClose(); call HandleClose() before unloading the library. SetDLLVersion() may be
 called at any time.

 The library holds a host to that, one export at a time, all 35 alike:
 - A call from another thread while an export runs waits until that export has returned, then
   runs. (With the Qt windows an export called off the GUI thread shows its dialogs on the GUI
   thread; a call made on the GUI thread meanwhile would wait for an export that waits for it,
   for good.)
 - A call made on the thread of the export that runs (from a window procedure or a timer that a
   dialog's message loop or a wait window runs, on Windows) is refused: it does nothing, returns
   the export's failure result (0, 2 or -1 as listed; ReadData and PowerOff 1 as always) and
   writes "fennick: NAME refused: RUNNING is still running on this thread" to standard error.

 RESULTS

 "byte" results carry their value in the low 8 bits (here: unsigned char). The common codes are
 1 = done, 0 = the EEPROM verification failed (or the ROM data could not be read), 2 = cancelled,
 not done or a command write failed, 3 = value out of range. Exports declared void return
 nothing the host could test.

 RECORDS

 Records cross as byte arrays, little-endian and packed. The host owns every record it passes;
 the library keeps no reference to it after the export returns.

   head data block    41 bytes: the first 41 bytes (0x00-0x28) of the printer's 128-byte ROM
                      data image. HeadId at 0x15 (6 characters), Ms1Adjust 0x1B, Ms2Adjust
                      0x1C, VsdAdjust 0x1D, EcnAdjust 0x1E, TofAdjust 0x1F (signed bytes),
                      FwVersion at 0x22 (4 characters). PrintChart() takes it by value as 44
                      bytes (FennickHead44): the 41 bytes and 3 bytes of padding.
   read-back buffer   at least 41 bytes; TOF() and BiAdjust() fill it with the head data block
                      as read back from the printer after their write.
   chart label record 24 bytes: 0-1 Jig No. or "CT", 2-6 Machine No., 7-19 Machine ID,
                      20 ink charge count, 21 nozzle cleaning count, 22 chart print count,
                      23 spare. Printed in every chart header. The counters wrap from 255 to 0.
   ROM summary record 77 bytes (see DumpTransferROMData()).

 A C function cannot tell how long the memory behind a pointer is. The library therefore trusts
 the sizes above and refuses only what it can see: a null pointer. An export given a null
 pointer for a record it needs does nothing at all (no printer traffic, no dialog, no memory
 touched) and returns its failure result as listed for each export.

 WITHOUT AN OPEN LINK

 Every operation that talks to the printer needs a successful HandleOpen() first. Called without
 it, the operation's first transfer fails, the operator sees that transfer's write-failure
 message, and the export returns its failure result.

 CONFIGURATION (environment, read at the first export that needs the printer or the operator)

   TARVO_PRINTER      "usb" (default): the printer on USB through libusb;
                      "sim" or "sim:STATE_FILE[?FAULTS]": the simulated printer.
   TARVO_OPERATOR     unset (default): the dialogs are shown in windows, in the library's
                      Traditional Chinese words. On Windows: the system's own windows, on the
                      calling thread. Elsewhere: Qt windows, shown by the plugin
                      fennick/libfennick-qt.so beside the library (or the file TARVO_GUI_PLUGIN
                      names), when there is a display (DISPLAY, WAYLAND_DISPLAY or
                      QT_QPA_PLATFORM); with no display, or no plugin, every export fails as
                      below, with a message on standard error.
                      "tty": the operator at the terminal, prompts on standard error, answers
                      from standard input; "script:FILE": answers read from FILE, once, when the
                      library first needs its operator.
   TARVO_TRANSCRIPT   file that receives every operator interaction, one line each.
   TARVO_WIRE_LOG     file that receives the printer traffic and the waits, one line each.
   TARVO_VIRTUAL_TIME "1": waits are logged, not waited. Simulated printer only: with a real
                      printer, whose motors need the waits, it is refused as below.
   TARVO_STATION_DIR  the station folder, where the chart, dot and shipping files are found and
                      relative file names are looked up (default: the current directory when
                      the library first needs it).
   TARVO_CONFIG_DIR   folder of settings.json, the settings store shared with the program
                      (default /var/lib/tarvo).
   TARVO_DATA_DIR     folder of this machine's records file, records.sqlite (default: the
                      settings folder). Not on Windows, which keeps no records.
   TARVO_RECORDS_URL  the line database, a PostgreSQL URL (postgresql://USER:PASSWORD@HOST/DB);
                      wins over the setting "RecordsUrl". Not on Windows.

 If the environment names something unusable (an unknown printer, an unreadable script, no
 operator, a station folder that is no folder, virtual time with a real printer), the problem is
 written to standard error (once while it stays the same), the export returns its failure
 result, and the next export tries again. An operator that cannot answer at all (a script that
 has run out) ends the export with its failure result. The library never ends the host process.
********************************************************/

#ifndef FENNICK_H
#define FENNICK_H

#include <stdint.h>

#if defined(_WIN32)
#define FENNICK_CALL __stdcall
#define FENNICK_EXPORT
#else
#define FENNICK_CALL
#define FENNICK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** The head data block passed by value: the 41 bytes of the block and 3 bytes of padding. */
typedef struct {
  unsigned char bytes[44];
} FennickHead44;

/* ------------------------------------------------------------------ Printer link */

/** @brief Opens the printer's two pipes.

  Finds the supported printer and opens its write pipe ("PIPE00") and read pipe ("PIPE01").
  While either fails, shows the "Connect" window and tries again once a second, ten times; then
  shows "印表機離線!!" ("ERROR"). A link that is already open is closed first.

  @returns
    1 when both pipes are open, 0 when not (or the environment names no usable printer).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL HandleOpen(void);

/** @brief Closes the read pipe, then the write pipe.

  @returns
    Nonzero when the write pipe was open and is now closed; 0 when the link was not open
    (nothing is closed then).
*/
FENNICK_EXPORT int32_t FENNICK_CALL HandleClose(void);

/* ------------------------------------------------------------------ Commands */

/** @brief Reads a 32-bit value from the printer's firmware RAM (the running firmware's version
  bytes, the first in the lowest byte).

  @param value Out: receives the value on success; untouched on failure. Must not be NULL.

  @returns
    1 when the value was read, 0 on failure or for a NULL pointer.
*/
FENNICK_EXPORT unsigned char FENNICK_CALL ReadRamFWPtr(uint32_t* value);

/** @brief Job mark (open), head temperature command, job mark (close).

  @returns
    The head temperature reading, 0 to 255; -1 on failure.
*/
FENNICK_EXPORT int32_t FENNICK_CALL ReadTemperatureBegin(void);

/** @brief Switches the printer off.

  @param shipment_flag 0 = "Not Set shipment data", 1 = "Set shipment data".

  @returns
    Always nonzero; a failed write is reported to the operator only.
*/
FENNICK_EXPORT int32_t FENNICK_CALL PowerOff(int32_t shipment_flag);

/** @brief Sends a file to the printer, byte for byte.

  The file name is exactly @p count characters at @p chars (no terminator needed; a zero
  character among them ends the name). Relative names are taken from the station folder.

  @param chars The characters of the file name. May be NULL only when @p count is 0 or less.
  @param count Number of characters; 0 or less gives an empty name, which cannot be opened
    (the operator sees the "Open File" message).

  @returns
    1 when the whole file was sent, 0 on failure or for a NULL @p chars with a positive
    @p count (refused without any message). An empty file, a folder, a named pipe or a device
    is refused with the "Open File" message and sends nothing; a file is read to its end,
    whatever size it gives.
*/
FENNICK_EXPORT unsigned char FENNICK_CALL MELoadFilePtr(const char* chars, int32_t count);

/* ------------------------------------------------------------------ EEPROM access */

/** @brief Reads the head data block from the printer.

  @param block Out: 41 bytes; receives the head data block. Left unchanged when a transfer
    fails (the operator is told). NULL: nothing is done.
  @param unused A second 41-byte block the operation does not use; may be NULL.

  @returns
    Always nonzero; it carries no information.
*/
FENNICK_EXPORT int32_t FENNICK_CALL ReadData(unsigned char* block, unsigned char* unused);

/** @brief Stores a new print head's identity.

  Asks for the head ID ("Input Head ID"), fills the block with the production time stamp, the
  ID and the line's initial alignment offsets (the SelectPrinter settings), writes it into the
  printer and verifies it, and writes the ink system values into the ROM data image.

  @param block In/out: 41 bytes. On return it holds what was written; after a cancel it is
    unchanged.

  @returns
    1 written and verified (the ink system values included, when they are applied), 0
    verification failed, 2 cancelled in the dialog (or @p block is NULL, or the operator could
    not answer).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL SetHeadID(unsigned char* block);

/** @brief Writes the "unplugA" and "tclCond" values of the SelectPrinter settings into the
  printer's ROM data image.

  @returns
    1 written and verified, 0 when the ROM data image could not be read or the printer did not
    store the values.
*/
FENNICK_EXPORT unsigned char FENNICK_CALL SetInkSystemValue(void);

/* ------------------------------------------------------------------ Head maintenance */

/** @brief Cleans the nozzles: counts the cleaning in byte 21 of the chart label record, sends
  the cleaning command, then waits 10 s under the "Printer Busy" window.

  @param chart_label In/out: the 24-byte chart label record. NULL: nothing is done.
  @param mode 1 "CL1", 2 "CL2", 3 "CL1D", 4; any other mode is refused before anything is
    counted or sent.
*/
FENNICK_EXPORT void FENNICK_CALL NozzleClean(unsigned char* chart_label, int32_t mode);

/** @brief Greases the carriage and paper feed mechanics (a fixed motor sequence), then waits
  12 s. */
FENNICK_EXPORT void FENNICK_CALL Lubrication(void);

/** @brief Fills the head with ink; twice asks the operator to wait for the motor to stop. */
FENNICK_EXPORT void FENNICK_CALL InkCharge(void);

/** @brief Drains the ink with the discharge jig and its operator prompts, then switches the
  printer off.

  @param finishing Nonzero: afterwards store the shipping values in the ROM data image.

  @returns
    1 finished, 0 when the ROM data image could not be read, or the printer did not store
    the shipping values (the printer is then left on).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL InkDisCharge(int32_t finishing);

/** @brief As InkDisCharge() without the final power-off. */
FENNICK_EXPORT unsigned char FENNICK_CALL InkDisChargeNoPowerOff(int32_t finishing);

/* ------------------------------------------------------------------ Alignment */

/** @brief Top-of-form adjustment: prints the TOF chart, lets the operator judge it in the
  "TOF Adjustment" dialog, sends each correction, and stores the final TofAdjust with
  read-back verification.

  @param block In/out: the head data block (41 bytes used of a 44-byte buffer); charts are
    printed from it and it is what gets written. It keeps the last value tried.
  @param read_back Out: at least 41 bytes; receives the block read back after the write.
  @param chart_label In/out: the chart label record; its print count grows with each chart.

  @returns
    1 stored and verified, 0 verification failed, 2 a command write failed or the dialog
    was closed without OK (or a pointer is NULL: nothing done).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL TOF(unsigned char* block, unsigned char* read_back,
                                              unsigned char* chart_label);

/** @brief Bidirectional alignment of one print mode against its charts, with the value entry
  dialog; stores the running total with read-back verification.

  @param block, read_back, chart_label As for TOF().
  @param mode 0 = MS1, 1 = MS2, 2 = VSD, 3 = ECN; any other mode is refused (result 2).

  @returns
    1 stored and verified, 0 verification failed, 2 transfer failure or bad mode (or a
    pointer is NULL: nothing done), 3 the total ended outside -60 to +60 (the operator sees
    "調整Bi-d 位移值失敗 !!"; nothing is written to the EEPROM).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL BiAdjust(unsigned char* block, unsigned char* read_back,
                                                   unsigned char* chart_label, uint32_t mode);

/* ------------------------------------------------------------------ Charts */

/** @brief Prints chart @p chart: its first print file, the text header page, its second print
  file, under the "Printer Busy" window, then waits 10 s. Adds 1 to byte 22 of the chart label
  record.

  The header shows the firmware version and the library version text in its "FW/FT=" field.

  @param head The head data block by value.
  @param chart_label In/out: the chart label record. NULL: nothing is done.
  @param chart 0 to 18; a higher number has no file: the operator sees the "Open File"
    message and nothing is printed.
*/
FENNICK_EXPORT void FENNICK_CALL PrintChart(FennickHead44 head, unsigned char* chart_label,
                                            uint32_t chart);

/** @brief Replaces the library version text printed in chart headers ("A080" at load) with
  the 4 characters at @p chars; a zero character among them ends the text early. Only charts
  printed afterwards show it. No printer access.

  @param chars Exactly 4 characters are read. NULL: nothing is done.
*/
FENNICK_EXPORT void FENNICK_CALL SetDLLVersion(const char* chars);

/* ------------------------------------------------------------------ ROM data image */

/** @brief Shows the ROM data image in the "EEPROM Data" dialog and writes it back when the
  operator changed it.

  @param mode 1 = first set the initial values of the image; other = show it as read.
*/
FENNICK_EXPORT void FENNICK_CALL DumpData(int32_t mode);

/** @brief Reads the ROM data image, applies the initial values (no dialog) and writes it back
  when that changed anything; tells the operator the outcome. */
FENNICK_EXPORT void FENNICK_CALL SetInitialValue(void);

/** @brief Fills the ROM summary record from the printer's ROM data image and firmware version.

  Layout (77 bytes, multi-byte values little-endian):
  0 ModelName (3), 3 HeadId (6), 9 UsbSerialNo (18), 27 model name by ModelNumber (6),
  33-36 not written, 37 firmware version (4), 41 TOF, 45 Left Margin, 49 MS1, 53 MS2, 57 VSD,
  61 ECN (32-bit signed each), 65-72 not written, 73 InitialStuffFlag, 74 FtFlag,
  75 UnplugAccumulation, 76 TclCondition.

  @param record Out: 77 bytes. Untouched when the image cannot be read. NULL: nothing done.

  @returns
    1 filled, 0 when the ROM data image could not be read (or @p record is NULL).
*/
FENNICK_EXPORT unsigned char FENNICK_CALL DumpTransferROMData(unsigned char* record);

/** @brief Clears the ROM data image but for the charge flag and firmware version, which the
  operator confirms in the "Charge" and "FW Version" dialogs, and writes it. */
FENNICK_EXPORT void FENNICK_CALL ResetAll(void);

/** @brief Asks for a ROM data file (128 bytes) and writes it into the printer. A file of
  another size, or one that is no regular file, is refused with "Open File Error !!", its name
  and what is wrong with it; nothing is written then. */
FENNICK_EXPORT void FENNICK_CALL LoadFile(void);

/** @brief Asks for a file name, reads the ROM data image and saves its 128 bytes there. */
FENNICK_EXPORT void FENNICK_CALL SaveFile(void);

/** @brief Lets the operator change the charge flag ("Charge") and writes it. */
FENNICK_EXPORT void FENNICK_CALL SetCharge(void);

/** @brief Shows the firmware version of the ROM data image ("FW Version"). */
FENNICK_EXPORT void FENNICK_CALL ReadFW(void);

/** @brief Shows the InitialStuffFlag byte; on OK it becomes 1 for exactly "1", else 0, and the
  image is written back. */
FENNICK_EXPORT void FENNICK_CALL SetInitialStuff(void);

/** @brief As SetInitialStuff() for the FtFlag byte. */
FENNICK_EXPORT void FENNICK_CALL SetFTFlag(void);

/** @brief Shows the FatalErrorCode byte of the ROM data image as a decimal number. */
FENNICK_EXPORT void FENNICK_CALL ReadFatalErrorCode(void);

/* ------------------------------------------------------------------ Firmware */

/** @brief Asks for a firmware image ("All Files|*.bin||") and sends it. An empty image is
  refused with the "Open File" message and sends nothing. */
FENNICK_EXPORT void FENNICK_CALL UpdateFW(void);

/** @brief Sends a fixed image from the station folder.

  @param type 0 "ShippingResetROM_1C71.bin", 1 "Shipping_1C71.bin", 2 "SPCtest.bin"; any
    other type names no file (the operator sees the "Open File" message).
*/
FENNICK_EXPORT void FENNICK_CALL UpdateShippingFW(int32_t type);

/** @brief Asks for a ROM data file of the older 124-byte layout, converts it with the
  printer's firmware version and the current image, and writes the result into the printer
  with a read-back. A file of another size is refused as LoadFile() refuses one, and nothing
  is sent. When the printer does not answer the version query nothing is written; that
  and a write it did not store are told as "Transfer Data Fail !!" (caption "Transfer"). */
FENNICK_EXPORT void FENNICK_CALL Transferflag(void);

/* ------------------------------------------------------------------ Motor and power tests */

/** @brief "Motor Move" dialog, then one motor command. */
FENNICK_EXPORT void FENNICK_CALL MotorMoveTest(void);

/** @brief "Motor" dialog (Lock, Unlock, Hold, Release), then that motor action. */
FENNICK_EXPORT void FENNICK_CALL MotorAction(void);

/** @brief "PowerOff" dialog, then power-off with or without shipment data. */
FENNICK_EXPORT void FENNICK_CALL PowerOffTest(void);

#ifdef __cplusplus
}
#endif

#endif /* FENNICK_H */
