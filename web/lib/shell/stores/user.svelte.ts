import type { User } from '$lib/api/records';

/** The signed-in user, shared by the sidebar and the screens that change the profile. */
class UserStore {
	current = $state<User | null>(null);

	set(user: User | null): void {
		this.current = user;
	}

	/** Merges fields into the current user; nothing happens without one. */
	update(fields: Partial<User>): void {
		if (this.current) this.current = { ...this.current, ...fields };
	}
}

export const userStore = new UserStore();
