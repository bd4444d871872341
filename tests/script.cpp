#include "script.h"

std::string script(const std::string &name, const std::string &value)
{
	return "Windows Registry Editor Version 5.00\r\n\r\n"
	       "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\" + name + "\\command]\r\n"
	       "@=\"" + value + "\"\r\n\r\n";
}
