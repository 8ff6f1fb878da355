// The text slots of the settings "DATA" leaf, in stored order, each with its
// built-in English text and the comment the packer's settings file gives its
// key (the key is the name, lower case, without "TXT_"). Everything that is
// kept per slot comes from this one list, so no table can fall out of step.
// Slots 0 to 3 (product, destination, document, program) have no English
// text worth showing: the author fills them in. Texts that the extractor
// follows with a line feed and a path end in a colon.
//
// SLOT(name, english text, settings file comment)
#pragma once

// Each use passes a macro taking (name, english, comment) and gets one expansion per slot in this
// order, so an enum, a name table or a defaults table built from it stays aligned with the stored
// positions. Adding or removing a slot changes kSfxTextCount, which settings_format.h asserts to
// be 55, and inserting one shifts every later stored index. The English texts are C literals, so
// "\\" in the default destination is a single backslash. The one comment that spans two lines
// carries its own line feed and the leading "#" for its second line.
#define KVX_TEXT_SLOTS(SLOT)                                                                                           \
    SLOT(TXT_PRODUCT_NAME, "", "Product name, put in place of %s in install_welcome_format.")                          \
    SLOT(TXT_DEFAULT_DESTINATION, "<PROGRAM_FILES>\\Unpacked",                                                         \
         "Folder offered for unpacking; <PROGRAM_FILES> stands for the Program Files folder.\n"                        \
         "# Empty means the folder the self-extractor itself is in.")                                                  \
    SLOT(TXT_DOCUMENT, "",                                                                                             \
         "Document opened after unpacking when behaviour.open_document is true; relative to the folder.")              \
    SLOT(TXT_PROGRAM, "", "Command line started in the folder after unpacking when behaviour.run_program is true.")    \
    SLOT(TXT_BACK, "< &Back", "Caption of the Back button.")                                                           \
    SLOT(TXT_NEXT, "&Next >", "Caption of the Next button.")                                                           \
    SLOT(TXT_CANCEL, "Cancel", "Caption of the Cancel button.")                                                        \
    SLOT(TXT_FINISH, "&Finish", "Caption of the Finish button.")                                                       \
    SLOT(TXT_DEST_LABEL, "Unpack into this folder", "Label of the folder field.")                                      \
    SLOT(TXT_DEST_LABEL_ALT, "Install into this folder", "Label of the folder field with install wording.")            \
    SLOT(TXT_BROWSE, "B&rowse...", "Caption of the Browse buttons.")                                                   \
    SLOT(TXT_AGREE, "I &accept", "Stored, not shown.")                                                                 \
    SLOT(TXT_DISAGREE, "I do &not accept", "Stored, not shown.")                                                       \
    SLOT(TXT_WELCOME, "Welcome. This program unpacks the files it contains onto your computer.",                       \
         "Welcome page, first text.")                                                                                  \
    SLOT(TXT_WELCOME_HINT, "Click Next to continue, or Cancel to quit.", "Welcome page, second text.")                 \
    SLOT(TXT_DEST_PROMPT, "Where should the files be unpacked?", "Folder page, first text.")                           \
    SLOT(TXT_DEST_HINT, "Type a folder or click Browse, then click Next. A missing folder can be created for you.",    \
         "Folder page, second text.")                                                                                  \
    SLOT(TXT_READY, "Everything is ready to unpack the files.", "Ready page, first text.")                             \
    SLOT(TXT_READY_HINT, "Click Next to begin, or Back to choose another folder.", "Ready page, second text.")         \
    SLOT(TXT_WORKING, "Unpacking the files, please wait...", "Shown while unpacking.")                                 \
    SLOT(TXT_DONE, "All files were unpacked successfully. Click Finish to close this window.",                         \
         "Shown when unpacking has finished.")                                                                         \
    SLOT(TXT_KEY_PROMPT, "These files are protected. Enter the password, or choose the key file.",                     \
         "Password page, first text.")                                                                                 \
    SLOT(TXT_KEY_HINT, "Choose one of the two options below, then click Next.", "Password page, second text.")         \
    SLOT(TXT_INSTALL_WELCOME_FORMAT, "Welcome. This program installs %s on your computer.",                            \
         "Welcome text with install wording: %s becomes product_name, %% gives %.")                                    \
    SLOT(TXT_INSTALL_DEST_PROMPT, "Where should the program be installed?",                                            \
         "Folder page, first text, with install wording.")                                                             \
    SLOT(TXT_INSTALL_READY, "Everything is ready to install.", "Ready page, first text, with install wording.")        \
    SLOT(TXT_INSTALL_WORKING, "Installing, please wait...", "Shown while unpacking, with install wording.")            \
    SLOT(TXT_INSTALL_DONE, "Installation finished successfully. Click Finish to close this window.",                   \
         "Shown when unpacking has finished, with install wording.")                                                   \
    SLOT(TXT_PASSWORD_OPTION, "&Password", "Caption of the password choice.")                                          \
    SLOT(TXT_KEYFILE_OPTION, "&Key file", "Caption of the key file choice.")                                           \
    SLOT(TXT_EXTRACT_FAILED, "Unpacking did not complete. Files unpacked before the problem remain in the folder.",    \
         "Message after a failed unpack.")                                                                             \
    SLOT(TXT_NOTICE_CAPTION, "Notice", "Title of notices and questions.")                                              \
    SLOT(TXT_CONFIRM_ABORT, "The files are still being unpacked. Stop now and close this window?",                     \
         "Question when the window is closed during unpacking.")                                                       \
    SLOT(TXT_OUTPUT_FILE, "Output file:", "Stored, not shown.")                                                        \
    SLOT(TXT_ALREADY_EXISTS, "This file already exists:", "Stored, not shown.")                                        \
    SLOT(TXT_OVERWRITE_QUESTION, "Do you want to replace it?", "Stored, not shown.")                                   \
    SLOT(TXT_CREATE_FOLDER_QUESTION, "Do you want to create this folder now?",                                         \
         "Question whether to create a missing folder.")                                                               \
    SLOT(TXT_KEYFILE_MISSING, "This key file cannot be used. Check that it exists and is a file, not a folder:",       \
         "Message when the key file cannot be used; its path follows on the next line.")                               \
    SLOT(TXT_KEYFILE_INVALID, "Please choose a key file, or select the password option.",                              \
         "Message when no key file was chosen.")                                                                       \
    SLOT(TXT_PATH_MISSING, "The destination folder does not exist:",                                                   \
         "Message when the folder does not exist; the folder follows on the next line.")                               \
    SLOT(TXT_PATH_INVALID, "Please enter a destination folder.", "Message when no folder was entered.")                \
    SLOT(TXT_ERROR_CAPTION, "Error", "Title of error messages.")                                                       \
    SLOT(TXT_CANNOT_OPEN, "A file could not be opened. It may be in use, or you may not have permission to open it.",  \
         "Message when a file cannot be opened.")                                                                      \
    SLOT(TXT_READ_ERROR, "The packed data could not be read:",                                                         \
         "Message when the packed data cannot be read; details follow on the next line.")                              \
    SLOT(TXT_WRITE_ERROR, "This file could not be written. The disk may be full, or the file may be in use:",          \
         "Message when a file cannot be written; its path follows on the next line.")                                  \
    SLOT(TXT_FILE_NOT_FOUND, "The file could not be found:", "Stored, not shown.")                                     \
    SLOT(TXT_CRC_ERROR, "This file failed its integrity check and is probably damaged:",                               \
         "Message when an unpacked file fails its check; its path follows on the next line.")                          \
    SLOT(TXT_FILE_CORRUPT, "This file is damaged:", "Stored, not shown.")                                              \
    SLOT(TXT_UNRECOGNISED_FORMAT, "This file format is not recognised:", "Stored, not shown.")                         \
    SLOT(TXT_CANNOT_CREATE_FOLDER, "This folder could not be created:",                                                \
         "Message when a folder cannot be created; the folder follows on the next line.")                              \
    SLOT(TXT_ARCHIVE_ENCIPHERED, "The packed files are protected. A password or key file is needed to unpack them.",   \
         "Message when the packed files need a password.")                                                             \
    SLOT(TXT_WRONG_KEY, "The password or key file is not correct.", "Message when the password or key file is wrong.") \
    SLOT(TXT_UNRECOGNISED_VERSION,                                                                                     \
         "These files were packed by a newer version and cannot be unpacked by this program.",                         \
         "Message when the packed data needs a newer version of this program.")                                        \
    SLOT(TXT_UNRECOGNISED_ARCHIVE, "The packed data is not in a format this program recognises.",                      \
         "Message when the packed data is not recognised.")                                                            \
    SLOT(TXT_ARCHIVE_DAMAGED, "The packed data is damaged and cannot be unpacked.",                                    \
         "Message when the packed data is damaged.")
