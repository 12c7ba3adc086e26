import { redirect } from '@sveltejs/kit';
import { safeReturnTo } from '$lib/auth/return-to';
import { loadOnboardingLayout, type OnboardingLayout } from '$lib/api/organisations';
import { startStep } from '$lib/organisations/onboarding';

export async function load({
	url
}): Promise<{ layout: OnboardingLayout; start: ReturnType<typeof startStep>; queryPlan: string | null }> {
	const layout = (await loadOnboardingLayout()) ?? {};
	if (layout.redirectTo) redirect(302, safeReturnTo(layout.redirectTo));
	return { layout, start: startStep(url.searchParams.get('step')), queryPlan: url.searchParams.get('plan') };
}
