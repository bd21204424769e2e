#pragma once

class FormHolder;

// Tells the holder how to create each of the program's forms.
void RegisterForms(FormHolder& forms);
