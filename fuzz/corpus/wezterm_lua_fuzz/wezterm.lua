local wezterm = require 'wezterm'
local act = wezterm.action
local config = {}
config.leader = { key = 'a', mods = 'CTRL', timeout_milliseconds = 1000 }
--[==[ long ]] comment ]==]
config.keys = {
  { key = 't', mods = 'CMD', action = act.SpawnTab 'CurrentPaneDomain' },
  { key = '|', mods = 'LEADER|SHIFT', action = act.SplitHorizontal { domain = 'CurrentPaneDomain' } },
  { key = 'phys:a', mods = ' ctrl | shift ', action = wezterm.action{ SendString = 'ls\n\x41\u{42}\65' } },
  { key = 'raw:36', action = act.Nop },
  { key = [[x]], action = wezterm.action.DisableDefaultAssignment },
}
return config
