#include "pack/default_texts.h"

namespace {

// In slot order. Texts that the extractor follows with a line feed and a
// path end in a colon.
const char* const englishTexts[kSfxTextCount] = {
    /* TXT_PRODUCT_NAME */ "",
    /* TXT_DEFAULT_DESTINATION */ "<PROGRAM_FILES>\\Unpacked",
    /* TXT_DOCUMENT */ "",
    /* TXT_PROGRAM */ "",
    /* TXT_BACK */ "< &Back",
    /* TXT_NEXT */ "&Next >",
    /* TXT_CANCEL */ "Cancel",
    /* TXT_FINISH */ "&Finish",
    /* TXT_DEST_LABEL */ "Unpack into this folder",
    /* TXT_DEST_LABEL_ALT */ "Install into this folder",
    /* TXT_BROWSE */ "B&rowse...",
    /* TXT_AGREE */ "I &accept",
    /* TXT_DISAGREE */ "I do &not accept",
    /* TXT_WELCOME */ "Welcome. This program unpacks the files it contains onto your computer.",
    /* TXT_WELCOME_HINT */ "Click Next to continue, or Cancel to quit.",
    /* TXT_DEST_PROMPT */ "Where should the files be unpacked?",
    /* TXT_DEST_HINT */ "Type a folder or click Browse, then click Next. A missing folder can be created for you.",
    /* TXT_READY */ "Everything is ready to unpack the files.",
    /* TXT_READY_HINT */ "Click Next to begin, or Back to choose another folder.",
    /* TXT_WORKING */ "Unpacking the files, please wait...",
    /* TXT_DONE */ "All files were unpacked successfully. Click Finish to close this window.",
    /* TXT_KEY_PROMPT */ "These files are protected. Enter the password, or choose the key file.",
    /* TXT_KEY_HINT */ "Choose one of the two options below, then click Next.",
    /* TXT_INSTALL_WELCOME_FORMAT */ "Welcome. This program installs %s on your computer.",
    /* TXT_INSTALL_DEST_PROMPT */ "Where should the program be installed?",
    /* TXT_INSTALL_READY */ "Everything is ready to install.",
    /* TXT_INSTALL_WORKING */ "Installing, please wait...",
    /* TXT_INSTALL_DONE */ "Installation finished successfully. Click Finish to close this window.",
    /* TXT_PASSWORD_OPTION */ "&Password",
    /* TXT_KEYFILE_OPTION */ "&Key file",
    /* TXT_EXTRACT_FAILED */ "Unpacking did not complete. Files unpacked before the problem remain in the folder.",
    /* TXT_NOTICE_CAPTION */ "Notice",
    /* TXT_CONFIRM_ABORT */ "The files are still being unpacked. Stop now and close this window?",
    /* TXT_OUTPUT_FILE */ "Output file:",
    /* TXT_ALREADY_EXISTS */ "This file already exists:",
    /* TXT_OVERWRITE_QUESTION */ "Do you want to replace it?",
    /* TXT_CREATE_FOLDER_QUESTION */ "Do you want to create this folder now?",
    /* TXT_KEYFILE_MISSING */ "This key file cannot be used. Check that it exists and is a file, not a folder:",
    /* TXT_KEYFILE_INVALID */ "Please choose a key file, or select the password option.",
    /* TXT_PATH_MISSING */ "The destination folder does not exist:",
    /* TXT_PATH_INVALID */ "Please enter a destination folder.",
    /* TXT_ERROR_CAPTION */ "Error",
    /* TXT_CANNOT_OPEN */ "A file could not be opened. It may be in use, or you may not have permission to open it.",
    /* TXT_READ_ERROR */ "The packed data could not be read:",
    /* TXT_WRITE_ERROR */ "This file could not be written. The disk may be full, or the file may be in use:",
    /* TXT_FILE_NOT_FOUND */ "The file could not be found:",
    /* TXT_CRC_ERROR */ "This file failed its integrity check and is probably damaged:",
    /* TXT_FILE_CORRUPT */ "This file is damaged:",
    /* TXT_UNRECOGNISED_FORMAT */ "This file format is not recognised:",
    /* TXT_CANNOT_CREATE_FOLDER */ "This folder could not be created:",
    /* TXT_ARCHIVE_ENCIPHERED */ "The packed files are protected. A password or key file is needed to unpack them.",
    /* TXT_WRONG_KEY */ "The password or key file is not correct.",
    /* TXT_UNRECOGNISED_VERSION */ "These files were packed by a newer version and cannot be unpacked by this program.",
    /* TXT_UNRECOGNISED_ARCHIVE */ "The packed data is not in a format this program recognises.",
    /* TXT_ARCHIVE_DAMAGED */ "The packed data is damaged and cannot be unpacked.",
};

}  // namespace

SfxInfo defaultSfxInfo()
{
    SfxInfo info;
    info.windowWidth = 480;
    info.windowHeight = 240;
    info.fontPoints = 9;
    return info;
}

SfxTextTable defaultSfxTexts()
{
    SfxTextTable texts;
    for (uint32_t slot = 0; slot < kSfxTextCount; ++slot)
        texts[slot] = englishTexts[slot];
    return texts;
}

SfxSettings defaultSfxSettings()
{
    return SfxSettings{defaultSfxInfo(), defaultSfxTexts()};
}
