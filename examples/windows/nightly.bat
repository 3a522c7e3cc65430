@echo off
rem The nightly runs of the board in this batch file's folder, for a scheduled
rem task (which would start a program in C:\Windows\system32), with the
rem programs in the folder above (as the .zip unpacks). COMSPEC is cleared so
rem that tov sorts with its built-in sort, as on every other host, rather
rem than with the system's sort, which orders by the locale. For a bulletin
rem rebuilt on Mondays only, give tov the weekday: "%~dp0..\tov.exe" 2
setlocal
cd /d "%~dp0"
set COMSPEC=
if exist morvane.dat "%~dp0..\morvane.exe"
"%~dp0..\tov.exe"
exit /b %ERRORLEVEL%
