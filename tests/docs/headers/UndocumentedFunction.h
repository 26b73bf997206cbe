// A header with a function that nothing describes.
#pragma once

// Described.
int Described();
int Undescribed();
