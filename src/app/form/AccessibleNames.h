// Names for screen readers where a control's own text does not say what it
// is for: the colour boxes show a colour's name, not which end it sets.
#pragma once

class TForm1;

void NameForAssistiveTools(TForm1* form);
