/*
 * Defines the picker interface's virtual destructor outside the header.
 */
#include "platform/file_picker.h"

FilePicker::~FilePicker() = default;
