# Loads every SpriteFrames resource in the project's folder as a game would, and prints what
# Godot made of it: each animation's loop and speed, and each frame's page, region, margin and
# size, on one line after "TRIAL ".
extends SceneTree

func rect(r):
	return [r.position.x, r.position.y, r.size.x, r.size.y]

func animation(frames, name):
	var out = {"name": name, "loop": frames.get_animation_loop(name),
		"speed": frames.get_animation_speed(name), "frames": []}
	for i in range(frames.get_frame_count(name)):
		var t = frames.get_frame(name, i)
		out["frames"].append({"atlas": t.atlas.resource_path, "region": rect(t.region),
			"margin": rect(t.margin), "size": [t.get_width(), t.get_height()]})
	return out

func _init():
	var dir = Directory.new()
	dir.open("res://")
	dir.list_dir_begin(true, true)
	var file = dir.get_next()
	while file != "":
		if file.ends_with(".tres"):
			var frames = load("res://" + file)
			var animations = []
			for name in frames.get_animation_names():
				animations.append(animation(frames, name))
			print("TRIAL " + to_json({"resource": file, "animations": animations}))
		file = dir.get_next()
	quit()
